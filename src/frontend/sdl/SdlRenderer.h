#pragma once
// Draws a display list with an SDL renderer: the window front-end draws into
// its window with it, screenshots and tests into an off-screen surface, so
// both show the same pixels. Texts are laid out by TextLayout with this
// renderer's font metrics; text textures and pictures are cached.
//
// drawIfChanged() draws only when the scene's visual version moved (or the
// front-end invalidated the picture), so an idle screen costs no drawing.
// On a target that keeps its pixels (the software renderer's window surface,
// a surface in memory) it then redraws only the area where the display list
// differs from the one drawn last (drawnArea()): the items that changed,
// where they were and where they are now. What an item looks like must
// follow from the item alone; anything else that changes how it draws (the
// pictures loaded, the target's size) calls invalidate() for a whole drawing.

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
    // The target keeps its pixels from one drawing to the next, so
    // drawIfChanged may redraw only what changed.
    bool keepsPixels = false;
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
    // The pixels the last drawing covered, when it was not the whole target
    // (only what changed was drawn); what is to be presented.
    std::optional<SDL_Rect> drawnArea() const { return m_drawnArea; }
    // Forces the next drawIfChanged to draw everything (window exposed or resized).
    void invalidate() { m_invalid = true; }
    // Makes the next drawIfChanged look for changes though the scene's
    // version did not move (the pointer pressed or let go of a button).
    void markChanged() { m_changed = true; }
    // Loads every picture again when next drawn (the data set in use changed).
    void forgetPictures()
    {
        m_pictures.clear();
        m_invalid = true;
    }
    std::uint64_t drawCount() const { return m_drawCount; }

    SdlTextCache& textCache() { return m_text; }

    // Where a text item's lines are, in layout units (for tests and the caret).
    TextLayoutResult layoutText(const DrawItem& item);
    // The caret of the field being edited in the last drawing, in canvas
    // units: the word being composed up to the caret, or the caret alone.
    // Nothing when no field is being edited. The input method's candidate
    // window opens there.
    std::optional<Rect> caretRect() const { return m_caret; }

private:
    // The pixels an item covers, and whether it copies a picture at another
    // size than its texture's: such a copy clipped to a part samples the
    // picture a little differently than when drawn whole, so it is redrawn
    // whole or not at all.
    struct ItemPixels {
        SDL_Rect bounds {};
        bool resampled = false;
    };
    // Draws the whole list, or only inside `area` over the last drawing.
    void drawList(DisplayList list, std::optional<SDL_Rect> area);
    // Where the new list differs from the one drawn last, within the canvas;
    // an empty rectangle when they look the same.
    SDL_Rect changedArea(const DisplayList& list);
    // Draws the items over what is there (within the clip set), keeping the
    // pixels each covered; with `area`, only the items that reach it.
    void draw(const DisplayList& list, const SDL_Rect* area);
    void drawItem(const DrawItem& item);
    // The pixels drawing `item` would cover, drawing nothing.
    ItemPixels measure(const DrawItem& item);
    // Every pixel drawn goes through these two (or only counts, while measuring).
    void fillPixels(const SDL_Rect* rects, int count);
    void copyPixels(SDL_Texture* texture, const SDL_Rect& dst);
    void fillRect(const Rect& rect, Color color, float cornerRadius);
    void drawPicture(const DrawItem& item);
    // Where `item` draws its picture, in pixels (fitted when it keeps its shape).
    PixelRect picturePixels(const DrawItem& item, const PictureTexture& found) const;
    // Decodes the pictures of `list` not yet held at their size, side by side.
    void preparePictures(const DisplayList& list);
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
    std::vector<PictureRequest> m_pictureRequests;
    // The last drawing: its items, the pixels each covered, the area drawn.
    DisplayList m_drawnList;
    std::vector<ItemPixels> m_drawnPixels;
    std::vector<ItemPixels> m_listPixels; // of the list being drawn, found by changedArea
    std::optional<SDL_Rect> m_drawnArea;
    bool m_measuring = false;
    ItemPixels m_item;
    std::uint64_t m_drawnVersion = 0;
    std::uint64_t m_drawCount = 0;
    bool m_invalid = true;
    bool m_changed = false;
    std::optional<Rect> m_caret;
    int m_width = 0;
    int m_height = 0;
};

} // namespace tovrin
