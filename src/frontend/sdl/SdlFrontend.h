#pragma once
// The window front-end: draws the runtime's scene in an SDL window and turns
// mouse, touch and keys into input events (see SdlWindow).

#include <optional>
#include <string>

namespace tovrin {

class Runtime;

struct SdlFrontendOptions {
    // Quit right after the first frame has been presented (start-up benchmarks).
    bool quitAfterFirstFrame = false;
    // Quit after this many seconds of real time (idle benchmarks); 0: never.
    double quitAfterSeconds = 0;
};

// Whether a display can be opened (DISPLAY or WAYLAND_DISPLAY is set).
bool displayAvailable();
// Plays until the window is closed or the game quits; returns the exit code.
int runSdlFrontend(Runtime& runtime, const SdlFrontendOptions& options = {});

} // namespace tovrin
