// Play-script commands for the server (server answer, server down, expect dialog, dialog ok, expect quit).

#include "frontend/script/ScriptRunner.h"

namespace tovrin {

void registerServerCommands(ScriptRunner& runner) { }

} // namespace tovrin
