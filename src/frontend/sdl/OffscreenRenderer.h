#pragma once
// The window's renderer drawing into a surface in memory instead: SDL's
// software renderer, no display needed. Screenshots of play scripts and the
// front-end tests use it; the pixels are the ones the window would show.

#include "frontend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <memory>
#include <optional>
#include <string>

namespace tovrin {

class Scene;

class OffscreenRenderer {
public:
    // A surface of `width` x `height` pixels (the canvas fitted inside).
    OffscreenRenderer(int width, int height, SdlRendererOptions options);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Whether the surface, the renderer and the font are ready; else error().
    bool ok() const;
    std::string error() const;

    SdlRenderer& renderer() { return *m_renderer; }
    const SdlRenderer& renderer() const { return *m_renderer; }
    void draw(const Scene& scene, const DisplayOptions& options = {});
    // SdlRenderer::drawIfChanged, its pixels then in the surface.
    bool drawIfChanged(const Scene& scene, const DisplayOptions& options = {});
    // The colour of a pixel of the surface.
    Color pixel(int x, int y) const;
    // The colour at a canvas point.
    Color pixelAt(Vec2 canvasPoint) const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writes the surface as a PNG; nothing on success, else what went wrong.
    std::optional<std::string> savePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::string m_error;
};

} // namespace tovrin
