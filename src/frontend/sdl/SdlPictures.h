#pragma once
// The data set's pictures (images/<name>.webp or .png) as textures, each loaded once.
// A picture is kept at the size it is drawn at most (the canvas scale), so a
// small window does not hold full-size backgrounds. A missing or broken
// picture is reported once through `report` and drawn as its colour.

#include <SDL.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace tovrin {

struct PictureTexture {
    SDL_Texture* texture = nullptr;
    int width = 0; // of the picture as authored (one pixel per layout unit)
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

    // The picture, loaded for drawing at `scale` pixels per layout unit; null
    // when it cannot be loaded.
    const PictureTexture* get(const std::string& name, float scale);
    size_t loadedCount() const { return m_pictures.size(); }
    // Forgets every loaded picture (the data set in use changed).
    void clear();

private:
    struct Entry {
        PictureTexture picture;
        float scale = 0;
        bool failed = false;
    };
    SDL_Renderer* m_renderer;
    std::filesystem::path m_folder;
    std::function<void(const std::string&)> m_report;
    Locate m_locate;
    std::unordered_map<std::string, Entry> m_pictures;
};

} // namespace tovrin
