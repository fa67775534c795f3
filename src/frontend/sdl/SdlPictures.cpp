/*
 * Turns picture names into SDL textures in two stages: find() reads the file and its header, and
 * get() or prepare() decodes the pixels once a drawing size is known. A decode goes through
 * begin(), run() and finish(); only run() may leave the caller's thread, as the other two call SDL
 * and change the entries. Failures stay in the map, so a bad picture is reported once and then
 * gives null until clear().
 */
#include "frontend/sdl/SdlPictures.h"

#include "platform/services/PictureFiles.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <system_error>
#include <thread>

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

// Must run while the renderer still exists, since destroying a renderer frees its textures too.
// Pointers handed out by find() and get() end here.
void SdlPictures::clear()
{
    for (auto& [name, entry] : m_pictures)
        if (entry.picture.texture)
            SDL_DestroyTexture(entry.picture.texture);
    m_pictures.clear();
}

namespace {
// "rooms/hall" passes; "/hall" and "a..b" do not.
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

// Resets the entry but leaves it in the map, marked failed, so find() returns null without
// touching the disk again. A texture held from an earlier decode goes too.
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
    // The locator is asked for each possible file name in turn and the first hit wins; m_folder is
    // searched only when that finds nothing.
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

// With 1000 pixels wanted, a texture 900 wide is kept (9000 >= 9000) and one 899 wide is decoded
// anew (8990 < 9000); the height must pass too. A larger texture is kept as well, so shrinking the
// window decodes nothing.
std::optional<std::pair<int, int>> SdlPictures::decodeSize(
    const PictureTexture& picture, int width, int height)
{
    // Never above the picture's own size; a texture about as large is kept.
    int w = std::clamp(width, 1, picture.width);
    int h = std::clamp(height, 1, picture.height);
    if (picture.texture) {
        bool largeEnough = picture.textureWidth * 10 >= w * 9 && picture.textureHeight * 10 >= h * 9;
        bool whole = picture.textureWidth == picture.width && picture.textureHeight == picture.height;
        if (largeEnough || whole)
            return std::nullopt;
    }
    return std::pair { w, h };
}

// A decode at a new size destroys the old texture, so callers must not keep the SDL_Texture across
// calls for the same name.
const PictureTexture* SdlPictures::get(const std::string& name, int width, int height)
{
    if (!find(name))
        return nullptr;
    auto it = m_pictures.find(name);
    auto size = decodeSize(it->second.picture, width, height);
    if (!size)
        return &it->second.picture;
    Decode decode;
    if (!begin(*it, *size, decode))
        return nullptr;
    run(decode);
    return finish(decode);
}

void SdlPictures::prepare(const std::vector<PictureRequest>& requests)
{
    std::vector<Decode> decodes;
    for (const auto& request : requests) {
        if (!find(request.name))
            continue;
        auto it = m_pictures.find(request.name);
        bool asked = std::any_of(
            decodes.begin(), decodes.end(), [&](const Decode& d) { return d.entry == &it->second; });
        auto size = asked ? std::nullopt : decodeSize(it->second.picture, request.width, request.height);
        if (!size)
            continue;
        // The map's entries stay where they are while others are added.
        if (!begin(*it, *size, decodes.emplace_back()))
            decodes.pop_back();
    }
    if (decodes.size() < 2) {
        for (auto& decode : decodes) {
            run(decode);
            finish(decode);
        }
        return;
    }
    // From here on decodes must not grow, as the threads refer to its elements. fetch_add hands
    // each index to one thread, so no picture is decoded twice.
    std::atomic<std::size_t> next { 0 };
    auto work = [&decodes, &next] {
        for (std::size_t i; (i = next.fetch_add(1)) < decodes.size();)
            run(decodes[i]);
    };
    std::vector<std::thread> helpers;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Starts at 1 because the caller works as well: 5 pictures on 4 cores get 3 helpers.
    // hardware_concurrency() may return 0, hence the floor of 1.
    for (std::size_t i = 1; i < std::min(decodes.size(), cores); ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no thread to be had: fewer hands
        }
    }
    work();
    // Joined before finish(), which needs the pixels complete and calls SDL on this thread.
    for (auto& helper : helpers)
        helper.join();
    for (auto& decode : decodes)
        finish(decode);
}

bool SdlPictures::begin(
    std::pair<const std::string, Entry>& picture, std::pair<int, int> size, Decode& decode)
{
    decode.name = &picture.first;
    decode.entry = &picture.second;
    decode.width = size.first;
    decode.height = size.second;
    Entry& entry = picture.second;
    // finish() drops the bytes, so a picture decoded again at another size is read from its file
    // again.
    if (entry.bytes.empty()) {
        std::string problem;
        auto bytes = PictureCodec::readFile(entry.file, problem);
        if (!bytes) {
            fail(*decode.name, entry, problem);
            return false;
        }
        entry.bytes = std::move(*bytes);
    }
    // Decoded straight into the texture's pixels (the software renderer's
    // texture is a surface, so nothing is copied on the way).
    decode.texture = SDL_CreateTexture(
        m_renderer, PictureCodec::kPixelFormat, SDL_TEXTUREACCESS_STREAMING, decode.width, decode.height);
    if (!decode.texture) {
        fail(*decode.name, entry, SDL_GetError());
        return false;
    }
    // A failed lock still returns true: with no pixels run() does nothing, and finish() destroys
    // the texture and reports the problem.
    if (SDL_LockTexture(decode.texture, nullptr, &decode.pixels, &decode.pitch) != 0) {
        decode.pixels = nullptr;
        decode.problem = SDL_GetError();
    }
    return true;
}

void SdlPictures::run(Decode& decode)
{
    if (decode.pixels)
        decode.decoded = PictureCodec::decode(
            decode.entry->bytes, decode.width, decode.height, decode.pixels, decode.pitch, decode.problem);
}

const PictureTexture* SdlPictures::finish(Decode& decode)
{
    Entry& entry = *decode.entry;
    if (decode.pixels)
        SDL_UnlockTexture(decode.texture);
    entry.bytes = {};
    if (!decode.decoded) {
        // The new texture is not in the entry yet, so fail() would not free it.
        SDL_DestroyTexture(decode.texture);
        return fail(*decode.name, entry, "cannot load " + entry.file.string() + ": " + decode.problem);
    }
    PictureTexture& picture = entry.picture;
    if (picture.texture)
        SDL_DestroyTexture(picture.texture);
    picture.texture = decode.texture;
    picture.textureWidth = decode.width;
    picture.textureHeight = decode.height;
    SDL_SetTextureScaleMode(decode.texture, SDL_ScaleModeLinear);
    return &picture;
}

} // namespace tovrin
