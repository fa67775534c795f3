#pragma once
// Where the time of the game's start goes. Steps of the start call `mark` as
// they end; with TOVRIN_TRACE_START set, `report` (at the first frame shown)
// prints each step's milliseconds and the total since the process began on
// standard error, one "start: STEP MS" line each, for bench/window-startup.sh.
// Without the variable both do nothing but read a clock.

#include <string_view>

namespace tovrin {

class StartTrace {
public:
    // Ends the step that began at the previous mark (or at the process's start).
    static void mark(std::string_view step);
    // Prints the steps once; later calls do nothing.
    static void report();
};

} // namespace tovrin
