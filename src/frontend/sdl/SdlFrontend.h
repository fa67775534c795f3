#pragma once
// The window front-end: draws the runtime's scene in an SDL window and turns
// mouse, touch and keys into input events.

#include <optional>
#include <string>

namespace tovrin {

class Runtime;

// Whether a display can be opened (DISPLAY or WAYLAND_DISPLAY is set).
bool displayAvailable();
// Plays until the window is closed or the game quits; returns the exit code.
int runSdlFrontend(Runtime& runtime);

} // namespace tovrin
