#include "frontend/sdl/SdlFrontend.h"

#include <cstdio>
#include <cstdlib>

namespace tovrin {

bool displayAvailable()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int runSdlFrontend(Runtime& runtime)
{
    std::fprintf(stderr, "tovrin: the window front-end is not built yet\n");
    return 1;
}

} // namespace tovrin
