#pragma once
// The data set's pictures (images/<name>.webp or .png) as textures, each read
// once. A picture is decoded at the size it is drawn at (never above its own),
// so a small window neither decodes nor holds full-size backgrounds, and a
// picture drawn at its texture's size is copied unscaled. A missing or broken
// picture is reported once through `report` and drawn as its colour. The
// pictures a drawing needs can be decoded side by side first (prepare).

#include "frontend/sdl/PictureCodec.h"

#include <SDL.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovrin {

struct PictureTexture {
    SDL_Texture* texture = nullptr; // null until first asked for at a size
    int width = 0; // of the picture as authored
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    bool opaque = false; // no pixel is transparent
};

struct PictureRequest {
    std::string name;
    int width = 0; // pixels it is drawn at
    int height = 0;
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
    // Decodes every picture of `requests` that get() would decode, side by
    // side on up to one thread a core, so that those get() calls find them
    // ready (a screen's first drawing waits for its slowest picture, not for
    // all of them). A picture asked for twice is decoded at its first size.
    void prepare(const std::vector<PictureRequest>& requests);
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
    // One picture being decoded into a new texture: begun and finished on
    // the caller's thread (SDL), its pixels decoded on any.
    struct Decode {
        const std::string* name = nullptr;
        Entry* entry = nullptr;
        int width = 0;
        int height = 0;
        SDL_Texture* texture = nullptr;
        void* pixels = nullptr;
        int pitch = 0;
        bool decoded = false;
        std::string problem;
    };
    const PictureTexture* fail(const std::string& name, Entry& entry, const std::string& why);
    // The size to decode `picture` at for drawing at `width` x `height`, or
    // nothing when the texture it holds will do.
    static std::optional<std::pair<int, int>> decodeSize(
        const PictureTexture& picture, int width, int height);
    // Sets `decode` up for `picture` at `size`, reads the file if need be and
    // makes the locked texture; false (the picture failed) when it cannot.
    bool begin(std::pair<const std::string, Entry>& picture, std::pair<int, int> size, Decode& decode);
    static void run(Decode& decode);
    const PictureTexture* finish(Decode& decode);

    SDL_Renderer* m_renderer;
    std::filesystem::path m_folder;
    std::function<void(const std::string&)> m_report;
    Locate m_locate;
    std::unordered_map<std::string, Entry> m_pictures;
};

} // namespace tovrin
