#pragma once
// The window front-end: draws the runtime's scene in an SDL window and turns
// mouse, touch and keys into input events (see SdlWindow).

#include <filesystem>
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
// Called before any thread starts when the window will be used. Where the
// environment names no D-Bus session bus, libdbus would start one of its own
// at SDL_Init (dbus-launch and a daemon that outlives the game) for SDL to
// look for an input method on; where no input method is named either (no
// IBus, Fcitx or XIM server), nothing would use that bus, and SDL_Init is
// told there is none. The window puts the environment back after SDL_Init
// (restoreSdlEnvironment), so programs it starts see it as it was.
// It also names a folder of the game's cache for libX11's compose cache
// (x11ComposeCacheFolder), which SDL_Init would otherwise parse from the
// locale's 500 KB Compose file at every start (about 15 ms).
void prepareSdlEnvironment();
void restoreSdlEnvironment();
// Where libX11 may keep its parsed compose table (XCOMPOSECACHE): the game's
// cache folder / "x11-compose", or nothing where libX11 would not use it
// (`privileged`: root or run set-id; no X display) or has one already
// (XCOMPOSECACHE set, or an ~/.compose-cache folder), or without a home.
std::optional<std::filesystem::path> x11ComposeCacheFolder(bool privileged);
// Plays until the window is closed or the game quits; returns the exit code.
int runSdlFrontend(Runtime& runtime, const SdlFrontendOptions& options = {});

} // namespace tovrin
