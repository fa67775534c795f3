#include "frontend/sdl/SdlPictures.h"

#include "platform/services/PictureFiles.h"

#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace tovrin {

SdlPictures::SdlPictures(SDL_Renderer* renderer, std::filesystem::path folder,
    std::function<void(const std::string&)> report, Locate locate)
    : m_renderer(renderer)
    , m_folder(std::move(folder))
    , m_report(std::move(report))
    , m_locate(std::move(locate))
{ }

SdlPictures::~SdlPictures()
{
    clear();
}

void SdlPictures::clear()
{
    for (auto& [name, entry] : m_pictures)
        if (entry.picture.texture)
            SDL_DestroyTexture(entry.picture.texture);
    m_pictures.clear();
}

namespace {
bool safeName(const std::string& name)
{
    // Names come from data files; they must stay inside the picture folder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.';
    });
}
} // namespace

const PictureTexture* SdlPictures::get(const std::string& name, float scale)
{
    // Kept at most at full size; reloaded when the window grows noticeably.
    float wanted = std::min(1.0f, scale);
    auto it = m_pictures.find(name);
    if (it != m_pictures.end()) {
        if (it->second.failed)
            return nullptr;
        if (it->second.scale >= wanted * 0.9f)
            return &it->second.picture;
        SDL_DestroyTexture(it->second.picture.texture);
        m_pictures.erase(it);
    }
    Entry entry;
    auto fail = [&](const std::string& why) {
        entry.failed = true;
        m_pictures[name] = entry;
        if (m_report)
            m_report("picture \"" + name + "\": " + why);
        return nullptr;
    };
    if (!safeName(name))
        return fail("not a picture name");
    std::optional<std::filesystem::path> found;
    if (m_locate)
        for (const auto& fileName : PictureFiles::fileNames(name))
            if ((found = m_locate("images/" + fileName)))
                break;
    if (!found)
        found = PictureFiles::find(m_folder, name);
    if (!found)
        return fail("no " + (m_folder / name).string() + ".webp or .png");
    const std::filesystem::path& file = *found;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded)
        return fail(std::string("cannot load ") + file.string() + ": " + IMG_GetError());
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    entry.picture.width = loaded->w;
    entry.picture.height = loaded->h;
    SDL_FreeSurface(loaded);
    if (!surface)
        return fail(SDL_GetError());
    int w = std::max(1, static_cast<int>(std::lround(surface->w * wanted)));
    int h = std::max(1, static_cast<int>(std::lround(surface->h * wanted)));
    if (w < surface->w) {
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (small && SDL_SoftStretchLinear(surface, nullptr, small, nullptr) == 0) {
            SDL_FreeSurface(surface);
            surface = small;
        } else if (small) {
            SDL_FreeSurface(small);
        }
    }
    entry.picture.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (!entry.picture.texture)
        return fail(SDL_GetError());
    SDL_SetTextureBlendMode(entry.picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.picture.texture, SDL_ScaleModeLinear);
    entry.scale = wanted;
    auto [inserted, ok] = m_pictures.emplace(name, entry);
    return &inserted->second.picture;
}

} // namespace tovrin
