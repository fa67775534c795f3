#include "frontend/sdl/SdlPictures.h"

#include "platform/services/PictureFiles.h"

#include <algorithm>
#include <cctype>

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

const PictureTexture* SdlPictures::fail(const std::string& name, Entry& entry, const std::string& why)
{
    if (entry.picture.texture)
        SDL_DestroyTexture(entry.picture.texture);
    entry = Entry {};
    entry.failed = true;
    if (m_report)
        m_report("picture \"" + name + "\": " + why);
    return nullptr;
}

const PictureTexture* SdlPictures::find(const std::string& name)
{
    auto [it, added] = m_pictures.try_emplace(name);
    Entry& entry = it->second;
    if (!added)
        return entry.failed ? nullptr : &entry.picture;
    if (!safeName(name))
        return fail(name, entry, "not a picture name");
    std::optional<std::filesystem::path> found;
    if (m_locate)
        for (const auto& fileName : PictureFiles::fileNames(name))
            if ((found = m_locate("images/" + fileName)))
                break;
    if (!found)
        found = PictureFiles::find(m_folder, name);
    if (!found)
        return fail(name, entry, "no " + (m_folder / name).string() + ".webp or .png");
    std::string problem;
    auto bytes = PictureCodec::readFile(*found, problem);
    if (!bytes)
        return fail(name, entry, problem);
    auto header = PictureCodec::readHeader(*bytes, problem);
    if (!header)
        return fail(name, entry, "cannot load " + found->string() + ": " + problem);
    entry.file = *found;
    entry.bytes = std::move(*bytes);
    entry.picture.width = header->width;
    entry.picture.height = header->height;
    entry.picture.opaque = !header->hasAlpha;
    return &entry.picture;
}

const PictureTexture* SdlPictures::get(const std::string& name, int width, int height)
{
    if (!find(name))
        return nullptr;
    Entry& entry = m_pictures[name];
    PictureTexture& picture = entry.picture;
    // Never above the picture's own size; a texture about as large is kept.
    int w = std::clamp(width, 1, picture.width);
    int h = std::clamp(height, 1, picture.height);
    if (picture.texture) {
        bool largeEnough = picture.textureWidth * 10 >= w * 9 && picture.textureHeight * 10 >= h * 9;
        bool whole = picture.textureWidth == picture.width && picture.textureHeight == picture.height;
        if (largeEnough || whole)
            return &picture;
    }
    std::string problem;
    if (entry.bytes.empty()) {
        auto bytes = PictureCodec::readFile(entry.file, problem);
        if (!bytes)
            return fail(name, entry, problem);
        entry.bytes = std::move(*bytes);
    }
    // Decoded straight into the texture's pixels (the software renderer's
    // texture is a surface, so nothing is copied on the way).
    SDL_Texture* texture
        = SDL_CreateTexture(m_renderer, PictureCodec::kPixelFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture)
        return fail(name, entry, SDL_GetError());
    void* pixels = nullptr;
    int pitch = 0;
    bool decoded = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    if (!decoded)
        problem = SDL_GetError();
    else
        decoded = PictureCodec::decode(entry.bytes, w, h, pixels, pitch, problem);
    if (pixels)
        SDL_UnlockTexture(texture);
    entry.bytes = {};
    if (!decoded) {
        SDL_DestroyTexture(texture);
        return fail(name, entry, "cannot load " + entry.file.string() + ": " + problem);
    }
    if (picture.texture)
        SDL_DestroyTexture(picture.texture);
    picture.texture = texture;
    picture.textureWidth = w;
    picture.textureHeight = h;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &picture;
}

} // namespace tovrin
