/*
 * Owns a 32-bit surface, an SDL software renderer that draws into it and an SdlRenderer on top,
 * built in that order. The first step that fails leaves its message in m_error and the later
 * members null, so ok() has to be checked before drawing. Both drawing methods push SDL's queued
 * commands into the surface, whose memory pixel() then reads directly.
 */
#include "frontend/sdl/OffscreenRenderer.h"

#include "frontend/sdl/PictureCodec.h"

namespace tovrin {

OffscreenRenderer::OffscreenRenderer(int width, int height, SdlRendererOptions options)
    : m_width(width)
    , m_height(height)
{
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_surface) {
        m_error = std::string("cannot create a surface: ") + SDL_GetError();
        return;
    }
    m_sdl = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_sdl) {
        m_error = std::string("cannot create a software renderer: ") + SDL_GetError();
        return;
    }
    m_renderer = std::make_unique<SdlRenderer>(m_sdl, std::move(options));
    m_renderer->setTargetSize(width, height);
}

OffscreenRenderer::~OffscreenRenderer()
{
    // Taken down in reverse: the SdlRenderer goes while the SDL_Renderer it was given still
    // exists, and that one goes before its surface.
    m_renderer.reset();
    if (m_sdl)
        SDL_DestroyRenderer(m_sdl);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

bool OffscreenRenderer::ok() const
{
    return m_renderer && m_renderer->ok();
}

std::string OffscreenRenderer::error() const
{
    return m_renderer ? m_renderer->error() : m_error;
}

void OffscreenRenderer::draw(const Scene& scene, const DisplayOptions& options)
{
    m_renderer->drawScene(scene, options);
    SDL_RenderPresent(m_sdl);
}

bool OffscreenRenderer::drawIfChanged(const Scene& scene, const DisplayOptions& options)
{
    bool drew = m_renderer->drawIfChanged(scene, options);
    // SDL may batch drawing commands; without the flush pixel() could read the surface as it was
    // before them.
    SDL_RenderFlush(m_sdl);
    return drew;
}

Color OffscreenRenderer::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return { 0, 0, 0, 0 };
    // The pitch counts bytes, so the row is found through a byte pointer before the cast to 32-bit
    // pixels.
    auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
    Color c;
    SDL_GetRGBA(value, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

Color OffscreenRenderer::pixelAt(Vec2 canvasPoint) const
{
    const CanvasTransform& t = m_renderer->transform();
    // The casts cut off the fraction: 10.7 reads pixel 10, the one the point lies in.
    return pixel(static_cast<int>(t.toPixelX(canvasPoint.x)), static_cast<int>(t.toPixelY(canvasPoint.y)));
}

std::optional<std::string> OffscreenRenderer::savePng(const std::string& path) const
{
    std::string problem;
    if (!PictureCodec::writePng(m_surface, path, problem))
        return problem;
    return std::nullopt;
}

} // namespace tovrin
