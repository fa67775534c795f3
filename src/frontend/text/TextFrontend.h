#pragma once
// The terminal front-end: prints the visible texts and numbers the tappable
// buttons; the player types a number to tap, or text for an input field.

#include <istream>
#include <ostream>

namespace tovrin {

class Runtime;

int runTextFrontend(Runtime& runtime, std::istream& in, std::ostream& out);

} // namespace tovrin
