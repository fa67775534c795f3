/*
 * Plays a whole session on a console that lives only for this call.
 */
#include "frontend/text/TextFrontend.h"

#include "frontend/text/TextConsole.h"

namespace tovrin {

int runTextFrontend(Runtime& runtime, std::istream& in, std::ostream& out)
{
    TextConsole console(runtime, out);
    return console.run(in);
}

} // namespace tovrin
