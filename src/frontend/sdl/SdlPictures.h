#pragma once
// The data set's pictures (images/<name>.webp or .png) as textures, each read
// once. A picture is decoded at the size it is drawn at (never above its own),
// so a small window neither decodes nor holds full-size backgrounds, and a
// picture drawn at its texture's size is copied unscaled. A missing or broken
// picture is reported once through `report` and drawn as its colour.

#include "frontend/sdl/PictureCodec.h"

#include <SDL.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace tovrin {

struct PictureTexture {
    SDL_Texture* texture = nullptr; // null until first asked for at a size
    int width = 0; // of the picture as authored
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    bool opaque = false; // no pixel is transparent
};

class SdlPictures {
public:
    using Locate = std::function<std::optional<std::filesystem::path>(const std::string&)>;

    // `locate`, when given, finds "images/NAME.webp" or ".png" (downloaded or bundled) instead of `folder`.
    SdlPictures(SDL_Renderer* renderer, std::filesystem::path folder,
        std::function<void(const std::string&)> report, Locate locate = {});
    ~SdlPictures();
    SdlPictures(const SdlPictures&) = delete;
    SdlPictures& operator=(const SdlPictures&) = delete;

    // The picture's own size and transparency (from its file's header); null
    // when it cannot be loaded.
    const PictureTexture* find(const std::string& name);
    // The picture with a texture for drawing at `width` x `height` pixels:
    // decoded at that size (at most its own), or the texture already held
    // when it is about as large. Null when it cannot be loaded.
    const PictureTexture* get(const std::string& name, int width, int height);
    size_t loadedCount() const { return m_pictures.size(); }
    // Forgets every loaded picture (the data set in use changed).
    void clear();

private:
    struct Entry {
        PictureTexture picture;
        std::filesystem::path file;
        std::string bytes; // the file, kept from reading its header to decoding it
        bool failed = false;
    };
    const PictureTexture* fail(const std::string& name, Entry& entry, const std::string& why);

    SDL_Renderer* m_renderer;
    std::filesystem::path m_folder;
    std::function<void(const std::string&)> m_report;
    Locate m_locate;
    std::unordered_map<std::string, Entry> m_pictures;
};

} // namespace tovrin
