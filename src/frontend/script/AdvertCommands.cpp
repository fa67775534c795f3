// Play-script commands for adverts (ad ready|unready, ad result …).

#include "frontend/script/ScriptRunner.h"

namespace tovrin {

void registerAdvertCommands(ScriptRunner& runner) { }

} // namespace tovrin
