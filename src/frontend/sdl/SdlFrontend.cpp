#include "frontend/sdl/SdlFrontend.h"

#include "frontend/sdl/SdlWindow.h"

#include <cstdio>
#include <cstdlib>

namespace tovrin {

bool displayAvailable()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int runSdlFrontend(Runtime& runtime, const SdlFrontendOptions& options)
{
    SdlWindow window(runtime, options);
    std::string problem;
    if (!window.open(problem)) {
        std::fprintf(stderr, "tovrin: cannot open the window: %s\n", problem.c_str());
        return 1;
    }
    return window.run();
}

} // namespace tovrin
