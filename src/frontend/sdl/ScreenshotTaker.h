#pragma once
// Saves what the window would show as a PNG, drawn by the window's renderer
// into an off-screen surface (no display needed). The play-script runner's
// `screenshot NAME` command calls it through its screenshot hook.

#include "frontend/sdl/OffscreenRenderer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tovrin {

class Runtime;

class ScreenshotTaker {
public:
    // Pictures land in `folder` (created when missing), `width` pixels wide.
    ScreenshotTaker(Runtime& runtime, std::filesystem::path folder, int width = 540);

    // Draws the runtime's current scene into folder/NAME.png. Nothing on
    // success, else what went wrong. NAME is a plain file name.
    std::optional<std::string> take(const std::string& name);
    // Nothing when NAME may be used as a picture's file name, else why not.
    static std::optional<std::string> checkName(const std::string& name);

private:
    Runtime& m_runtime;
    std::filesystem::path m_folder;
    int m_width;
    std::unique_ptr<OffscreenRenderer> m_renderer;
};

} // namespace tovrin
