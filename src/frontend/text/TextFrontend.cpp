#include "frontend/text/TextFrontend.h"

namespace tovrin {

int runTextFrontend(Runtime& runtime, std::istream& in, std::ostream& out)
{
    out << "tovrin: the terminal front-end is not built yet\n";
    return 1;
}

} // namespace tovrin
