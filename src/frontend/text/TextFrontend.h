#pragma once
// The terminal front-end: prints the visible texts and numbers the tappable
// buttons; the player types a number to tap, or text for an input field.
//
// Commands, one per line: a number taps that button (or flips that toggle,
// or picks that input field, whose next line is its text); "> text" types
// into the focused or only input field; an empty line advances a running
// scenario; "?" repeats the screen with help; "q" quits.
//
// On a terminal (standard input) frames run in real time while waiting, so
// timers and the scenario go on; the screen is printed again once it has
// changed and then stayed still for a moment. With another stream (tests)
// each line is followed by half a second of frames.

#include <istream>
#include <ostream>

namespace tovrin {

class Runtime;

int runTextFrontend(Runtime& runtime, std::istream& in, std::ostream& out);

} // namespace tovrin
