#include "frontend/sdl/SdlTextCache.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tovrin {

namespace {
constexpr size_t kKeepTextures = 600;
constexpr std::uint64_t kUnusedFrames = 120;
} // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::string fontPath)
    : m_renderer(renderer)
    , m_fontPath(std::move(fontPath))
{
    if (!TTF_WasInit() && TTF_Init() != 0) {
        m_error = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
    // The font is mapped once and every size is opened from memory: FreeType
    // reads glyphs with many small seeks, which are slow through a file.
    int fd = ::open(m_fontPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                m_fontData = data;
                m_fontSize = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    if (TTF_Font* probe = font(32)) {
        m_ok = probe != nullptr;
    } else {
        m_error = "cannot open the font " + m_fontPath + ": " + TTF_GetError();
    }
}

SdlTextCache::~SdlTextCache()
{
    for (auto& [key, entry] : m_textures)
        SDL_DestroyTexture(entry.texture.texture);
    if (m_face)
        TTF_CloseFont(m_face);
    if (m_fontData)
        ::munmap(m_fontData, m_fontSize);
}

int SdlTextCache::pixelSize(float size, float scale)
{
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

TTF_Font* SdlTextCache::font(int pixelSize)
{
    // One face for every size: each face FreeType opens keeps its own copy of
    // the font's tables (about 230 kB for this one), and a screen uses half a
    // dozen sizes. A change of size only flushes the font's few cached glyphs;
    // the rendered texts and the advances are cached here.
    if (m_face) {
        if (pixelSize != m_faceSize && TTF_SetFontSize(m_face, pixelSize) == 0)
            m_faceSize = pixelSize;
        return m_faceSize == pixelSize ? m_face : nullptr;
    }
    if (m_faceFailed)
        return nullptr;
    m_face = m_fontData
        ? TTF_OpenFontRW(SDL_RWFromConstMem(m_fontData, static_cast<int>(m_fontSize)), 1, pixelSize)
        : TTF_OpenFont(m_fontPath.c_str(), pixelSize);
    if (!m_face) {
        m_faceFailed = true;
        return nullptr;
    }
    TTF_SetFontHinting(m_face, TTF_HINTING_LIGHT);
    m_faceSize = pixelSize;
    return m_face;
}

int SdlTextCache::advance(char32_t c, int pixelSize)
{
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | c;
    auto it = m_advances.find(key);
    if (it != m_advances.end())
        return it->second;
    int advance = 0;
    TTF_Font* f = font(pixelSize);
    if (f && TTF_GlyphMetrics32(f, c, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
        advance = pixelSize / 2;
    m_advances[key] = advance;
    return advance;
}

namespace {
// Japanese text reads better with more room between lines than the font's
// own line skip (one em for IPA Gothic); the extra leading is split above
// and below the glyphs.
constexpr float kLineSpacing = 1.4f;
} // namespace

TextMetrics SdlTextCache::metrics(float scale)
{
    TextMetrics m;
    m.advance = [this, scale](char32_t c, float size) { return advance(c, pixelSize(size, scale)) / scale; };
    m.lineHeight = [this, scale](float size) {
        int px = pixelSize(size, scale);
        TTF_Font* f = font(px);
        int skip = f ? TTF_FontLineSkip(f) : px;
        return std::max<float>(skip, px * kLineSpacing) / scale;
    };
    m.ascent = [this, scale](float size) {
        int px = pixelSize(size, scale);
        TTF_Font* f = font(px);
        int skip = f ? TTF_FontLineSkip(f) : px;
        float leading = std::max<float>(0, px * kLineSpacing - skip);
        return ((f ? TTF_FontAscent(f) : px) + leading / 2) / scale;
    };
    return m;
}

const TextTexture* SdlTextCache::texture(const std::string& text, int pixelSize, Color color)
{
    std::string key = std::to_string(pixelSize) + color.hex() + '\x1f' + text;
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        it->second.lastUsed = m_frame;
        return &it->second.texture;
    }
    TTF_Font* f = font(pixelSize);
    if (!f || text.empty())
        return nullptr;
    SDL_Surface* surface
        = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color { color.r, color.g, color.b, 255 });
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    Entry entry { { texture, surface->w, surface->h }, m_frame };
    SDL_FreeSurface(surface);
    if (!texture)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto [inserted, ok] = m_textures.emplace(std::move(key), entry);
    return &inserted->second.texture;
}

void SdlTextCache::endFrame()
{
    ++m_frame;
    if (m_textures.size() <= kKeepTextures)
        return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_frame - it->second.lastUsed > kUnusedFrames || m_textures.size() > 4 * kKeepTextures) {
            SDL_DestroyTexture(it->second.texture.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace tovrin
