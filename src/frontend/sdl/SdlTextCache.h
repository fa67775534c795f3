#pragma once
// The font and rendered texts of the window front-end: one font face set to
// each pixel size as it is asked for, glyph advances, and a texture per piece of text (content and pixel
// size and colour: drawing a texture tinted would take the software
// renderer's slow modulating blit, so each colour has its own).
// Textures not used for a while are dropped, so memory stays bounded while
// screens change. Used by SdlRenderer only.

#include "platform/scene/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tovrin {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

class SdlTextCache {
public:
    SdlTextCache(SDL_Renderer* renderer, std::string fontPath);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // Whether the font file could be opened (checked at construction).
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }

    // Metrics in layout units for a canvas drawn at `scale` pixels per unit.
    TextMetrics metrics(float scale);
    // The texture of `text` at `pixelSize` in `color` (its alpha is ignored:
    // fades set the texture's alpha), rendered now if not cached.
    const TextTexture* texture(const std::string& text, int pixelSize, Color color);
    // The font at `pixelSize`; valid until the next call with another size.
    TTF_Font* font(int pixelSize);

    // Ends a frame: drops textures unused for many frames once the cache is large.
    void endFrame();
    size_t textureCount() const { return m_textures.size(); }

    static int pixelSize(float size, float scale);

private:
    struct Entry {
        TextTexture texture;
        std::uint64_t lastUsed = 0;
    };
    int advance(char32_t c, int pixelSize);

    SDL_Renderer* m_renderer;
    std::string m_fontPath;
    void* m_fontData = nullptr;
    size_t m_fontSize = 0;
    bool m_ok = false;
    std::string m_error;
    TTF_Font* m_face = nullptr;
    int m_faceSize = 0;
    bool m_faceFailed = false;
    std::unordered_map<std::uint64_t, int> m_advances;
    std::unordered_map<std::string, Entry> m_textures;
    std::uint64_t m_frame = 0;
};

} // namespace tovrin
