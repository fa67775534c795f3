/*
 * Draws the runtime's current scene off screen and saves it as a PNG under a checked name. The
 * first take() that gets past the name and font steps builds the renderer, and later calls reuse
 * it with the font, picture folder and height chosen then. A step that fails ends the call with a
 * message.
 */
#include "frontend/sdl/ScreenshotTaker.h"

#include "frontend/sdl/FontLocator.h"
#include "platform/Runtime.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cctype>

namespace tovrin {

ScreenshotTaker::ScreenshotTaker(Runtime& runtime, std::filesystem::path folder, int width)
    : m_runtime(runtime)
    , m_folder(std::move(folder))
    , m_width(width)
{ }

// Barring a leading dot rules out "." and ".." too: "shot-1.2" passes, ".shot" and "a/b" do not.
std::optional<std::string> ScreenshotTaker::checkName(const std::string& name)
{
    // The name comes from a script: it may not leave the folder.
    bool plain = !name.empty() && name.size() <= 100 && name.front() != '.'
        && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
           });
    if (!plain)
        return "screenshot name \"" + name + "\" is not a plain file name (letters, digits, - _ .)";
    return std::nullopt;
}

std::optional<std::string> ScreenshotTaker::take(const std::string& name)
{
    if (auto bad = checkName(name))
        return bad;
    if (!m_renderer) {
        std::string problem;
        auto font = FontLocator::find(m_runtime.settings().fontPath, problem);
        if (!font)
            return problem;
        SdlRendererOptions options;
        options.fontPath = *font;
        options.pictureFolder = m_runtime.options().dataDir / "images";
        if (auto* assets = m_runtime.services().assets)
            options.locate = [assets](const std::string& path) { return assets->locate(path); };
        // The callback holds this object's address, so the object must stay where it is while
        // m_renderer lives.
        options.report
            = [this](const std::string& message) { m_runtime.log().warning("screenshot: " + message); };
        int height = static_cast<int>(m_width * kCanvasHeight / kCanvasWidth);
        m_renderer = std::make_unique<OffscreenRenderer>(m_width, height, options);
    }
    // A renderer that failed is kept, so later calls stop here too; a missing font is looked for
    // again.
    if (!m_renderer->ok())
        return "screenshot: " + m_renderer->error();
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec)
        return "cannot create " + m_folder.string() + ": " + ec.message();
    m_renderer->draw(m_runtime.scene());
    return m_renderer->savePng((m_folder / (name + ".png")).string());
}

} // namespace tovrin
