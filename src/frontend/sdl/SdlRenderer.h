#pragma once
// Draws a display list with an SDL renderer: the window front-end draws into
// its window with it, screenshots and tests into an off-screen surface, so
// both show the same pixels. Texts are laid out by TextLayout with this
// renderer's font metrics; text textures and pictures are cached.
//
// drawIfChanged() draws only when the scene's visual version moved (or the
// front-end invalidated the picture), so an idle screen costs no drawing.

#include "frontend/sdl/CanvasTransform.h"
#include "frontend/sdl/SdlPictures.h"
#include "frontend/sdl/SdlTextCache.h"
#include "platform/scene/DisplayList.h"

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrin {

class Scene;

struct SdlRendererOptions {
    std::string fontPath;
    std::filesystem::path pictureFolder;
    // Where a data-set file ("images/x.webp") is read from, when the data set has
    // a download cache (AssetFiles::locate); without it, from pictureFolder.
    std::function<std::optional<std::filesystem::path>(const std::string&)> locate;
    // Problems found while drawing (a missing picture), each reported once.
    std::function<void(const std::string&)> report;
};

class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options);

    bool ok() const { return m_text.ok(); }
    const std::string& error() const { return m_text.error(); }

    // The target's size in pixels changed (or is first known).
    void setTargetSize(int width, int height);
    const CanvasTransform& transform() const { return m_transform; }

    // Draws the scene (letterbox bars, then the display list) without presenting.
    void drawScene(const Scene& scene, const DisplayOptions& options = {});
    // Draws when something visible changed since the last draw; returns whether it drew.
    bool drawIfChanged(const Scene& scene, const DisplayOptions& options = {});
    // Forces the next drawIfChanged to draw (window exposed, pointer pressed).
    void invalidate() { m_invalid = true; }
    // Loads every picture again when next drawn (the data set in use changed).
    void forgetPictures()
    {
        m_pictures.clear();
        m_invalid = true;
    }
    std::uint64_t drawCount() const { return m_drawCount; }

    void draw(const DisplayList& list);
    SdlTextCache& textCache() { return m_text; }

    // Where a text item's lines are, in layout units (for tests and the caret).
    TextLayoutResult layoutText(const DrawItem& item);
    // The caret of the field being edited in the last drawing, in canvas
    // units: the word being composed up to the caret, or the caret alone.
    // Nothing when no field is being edited. The input method's candidate
    // window opens there.
    std::optional<Rect> caretRect() const { return m_caret; }

private:
    void fillRect(const Rect& rect, Color color, float cornerRadius);
    void drawPicture(const DrawItem& item);
    void drawText(const DrawItem& item);
    void pushClip(const Rect& rect);
    void popClip();

    SDL_Renderer* m_renderer;
    SdlRendererOptions m_options;
    SdlTextCache m_text;
    SdlPictures m_pictures;
    CanvasTransform m_transform;
    std::vector<SDL_Rect> m_clips;
    std::vector<SDL_Rect> m_spans;
    std::uint64_t m_drawnVersion = 0;
    std::uint64_t m_drawCount = 0;
    bool m_invalid = true;
    std::optional<Rect> m_caret;
    int m_width = 0;
    int m_height = 0;
};

} // namespace tovrin
