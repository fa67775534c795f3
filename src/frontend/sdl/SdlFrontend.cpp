#include "frontend/sdl/SdlFrontend.h"

#include "frontend/sdl/SdlWindow.h"
#include "platform/services/AssetFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace tovrin {

namespace {

constexpr const char* kSessionBus = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* kComposeCache = "XCOMPOSECACHE";
bool g_busHidden = false;
bool g_composeCacheNamed = false;

bool named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// A session bus libdbus finds without starting one: named, or the user's own
// in the runtime folder.
bool sessionBusKnown()
{
    if (std::getenv(kSessionBus))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// An input method SDL could reach: one named for the toolkits or SDL, an
// XIM server, or a running IBus (its address files).
bool inputMethodPresent()
{
    for (const char* variable : { "SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE", "IBUS_ADDRESS" })
        if (named(variable))
            return true;
    if (const char* modifiers = std::getenv("XMODIFIERS");
        modifiers && std::strstr(modifiers, "@im=") && !std::strstr(modifiers, "@im=none"))
        return true;
    std::filesystem::path config;
    if (named("XDG_CONFIG_HOME"))
        config = std::getenv("XDG_CONFIG_HOME");
    else if (named("HOME"))
        config = std::filesystem::path(std::getenv("HOME")) / ".config";
    std::error_code ec;
    return !config.empty() && !std::filesystem::is_empty(config / "ibus" / "bus", ec) && !ec;
}

} // namespace

std::optional<std::filesystem::path> x11ComposeCacheFolder(bool privileged)
{
    // libX11 keeps no cache of its own for root or a program run set-id.
    if (privileged || !named("DISPLAY") || std::getenv(kComposeCache))
        return std::nullopt;
    std::error_code ec;
    if (named("HOME")
        && std::filesystem::is_directory(std::filesystem::path(std::getenv("HOME")) / ".compose-cache", ec))
        return std::nullopt; // libX11's own per-user cache is used
    auto root = AssetFiles::userCacheRoot();
    if (!root)
        return std::nullopt;
    return *root / "x11-compose";
}

void prepareSdlEnvironment()
{
    if (!g_busHidden && !sessionBusKnown() && !inputMethodPresent()) {
        // An address libdbus refuses at once: no bus, no dbus-launch.
        if (setenv(kSessionBus, "disabled:", 0) == 0)
            g_busHidden = true;
    }
    const bool privileged = geteuid() == 0 || geteuid() != getuid() || getegid() != getgid();
    if (auto folder = x11ComposeCacheFolder(privileged); folder && !g_composeCacheNamed) {
        std::error_code ec;
        std::filesystem::create_directories(*folder, ec);
        if (!ec && setenv(kComposeCache, folder->c_str(), 0) == 0)
            g_composeCacheNamed = true;
    }
}

void restoreSdlEnvironment()
{
    if (g_busHidden) {
        unsetenv(kSessionBus);
        g_busHidden = false;
    }
    if (g_composeCacheNamed) {
        unsetenv(kComposeCache);
        g_composeCacheNamed = false;
    }
}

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
