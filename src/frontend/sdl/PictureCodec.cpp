/*
 * Decodes WebP and PNG pictures from memory into 32-bit pixels the caller supplies, and writes
 * surfaces out as PNG. The leading bytes decide the format, not the file name. load() runs the
 * whole path: readFile() gets the bytes, readHeader() gives the size for a new surface, and
 * decode() passes that surface's memory to decodeWebp() or decodePng(). Both scale when the size
 * asked for is not the picture's own. A failure comes back as a false, null or empty result with
 * the reason in `error`.
 */
#include "frontend/sdl/PictureCodec.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <png.h>
#include <vector>
#include <webp/decode.h>

namespace tovrin {

namespace {

bool isPng(std::string_view bytes)
{
    // png_sig_cmp() gives 0 for a match. The size is tested first so that it does not read past a
    // short buffer.
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool isWebp(std::string_view bytes)
{
    // Bytes 4 to 7, between the two tags, hold the RIFF length and differ from file to file, so
    // they are not compared.
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

std::string webpProblem(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "a WebP feature that is not supported (an animation?)";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "the WebP data ends too early";
    case VP8_STATUS_BITSTREAM_ERROR:
    case VP8_STATUS_INVALID_PARAM:
    default:
        return "broken WebP data";
    }
}

// libpng's simplified reader over bytes in memory; frees its state when done.
struct PngReader {
    png_image image {};
    explicit PngReader(std::string_view bytes)
    {
        image.version = PNG_IMAGE_VERSION;
        // The return value is not needed, as libpng records a failure in the image, where failed()
        // and problem() find it. The bytes are not copied and must outlive the reader.
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    }
    ~PngReader() { png_image_free(&image); }
    // Two copies would free the same libpng state.
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    bool failed() const { return PNG_IMAGE_FAILED(image); }
    std::string problem() const { return std::string("broken PNG data: ") + image.message; }
};

bool decodeWebp(std::string_view bytes, int width, int height, void* pixels, int pitch, std::string& error)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        error = "the WebP library does not match its headers";
        return false;
    }
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    VP8StatusCode status = WebPGetFeatures(data, bytes.size(), &config.input);
    if (status != VP8_STATUS_OK) {
        error = webpProblem(status);
        return false;
    }
    // libwebp scales while it decodes, so unlike decodePng() this needs no second buffer of the
    // full picture.
    if (width != config.input.width || height != config.input.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    config.output.colorspace = MODE_BGRA;
    // The output goes straight into the caller's memory. Each row needs at least width * 4 bytes
    // of pitch: 400 for a picture 100 pixels wide.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = static_cast<uint8_t*>(pixels);
    config.output.u.RGBA.stride = pitch;
    config.output.u.RGBA.size = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    status = WebPDecode(data, bytes.size(), &config);
    // Leaves the caller's pixels alone because is_external_memory is set. It comes before the
    // status check so that failures pass through it as well.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        error = webpProblem(status);
        return false;
    }
    return true;
}

bool decodePng(std::string_view bytes, int width, int height, void* pixels, int pitch, std::string& error)
{
    PngReader png(bytes);
    if (png.failed()) {
        error = png.problem();
        return false;
    }
    // Has to be set before png_image_finish_read(), which converts whatever the file holds to this
    // layout and fills in opaque alpha where the file has none.
    png.image.format = PNG_FORMAT_BGRA;
    int ownWidth = static_cast<int>(png.image.width);
    int ownHeight = static_cast<int>(png.image.height);
    if (width == ownWidth && height == ownHeight) {
        // libpng counts the stride in components, not bytes; with 8-bit components the two are
        // equal, so the pitch fits as it is.
        if (!png_image_finish_read(&png.image, nullptr, pixels, pitch, nullptr)) {
            error = png.problem();
            return false;
        }
        return true;
    }
    // libpng does not scale: the whole picture, then a smooth stretch.
    std::vector<Uint8> whole(PNG_IMAGE_SIZE(png.image));
    int wholePitch = static_cast<int>(PNG_IMAGE_ROW_STRIDE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, whole.data(), wholePitch, nullptr)) {
        error = png.problem();
        return false;
    }
    // Both surfaces only wrap memory owned elsewhere, `whole` and the caller's pixels, so `whole`
    // must live until the stretch is done. They share one format because SDL's soft stretch does
    // not convert between formats.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        whole.data(), ownWidth, ownHeight, 32, wholePitch, PictureCodec::kPixelFormat);
    SDL_Surface* to
        = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, PictureCodec::kPixelFormat);
    bool stretched = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    if (!stretched)
        error = std::string("cannot scale the picture: ") + SDL_GetError();
    // SDL_FreeSurface() accepts null, so this also serves when only one of the two could be made.
    // Neither call frees the wrapped pixels.
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return stretched;
}

} // namespace

std::optional<std::string> PictureCodec::readFile(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    // Fails unless all `size` bytes arrive, so a file that shrank since it was measured is an
    // error and not a picture padded with zeros. An empty file passes here and is turned down by
    // readHeader().
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return bytes;
}

std::optional<PictureHeader> PictureCodec::readHeader(std::string_view bytes, std::string& error)
{
    if (isWebp(bytes)) {
        WebPBitstreamFeatures features;
        VP8StatusCode status
            = WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &features);
        if (status != VP8_STATUS_OK) {
            error = webpProblem(status);
            return std::nullopt;
        }
        if (features.has_animation) {
            error = "an animated WebP (only still pictures are drawn)";
            return std::nullopt;
        }
        return PictureHeader { features.width, features.height, features.has_alpha != 0 };
    }
    if (isPng(bytes)) {
        PngReader png(bytes);
        if (png.failed()) {
            error = png.problem();
            return std::nullopt;
        }
        // Before a caller sets image.format it describes the file itself, so the flag tells
        // whether the picture has alpha of its own.
        return PictureHeader { static_cast<int>(png.image.width), static_cast<int>(png.image.height),
            (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0 };
    }
    error = "neither a WebP nor a PNG picture";
    return std::nullopt;
}

bool PictureCodec::decode(
    std::string_view bytes, int width, int height, void* pixels, int pitch, std::string& error)
{
    // Also keeps a negative height out of the size_t product in decodeWebp(), where it would
    // become a huge buffer size.
    if (width <= 0 || height <= 0) {
        error = "no pixels to decode into";
        return false;
    }
    if (isWebp(bytes))
        return decodeWebp(bytes, width, height, pixels, pitch, error);
    if (isPng(bytes))
        return decodePng(bytes, width, height, pixels, pitch, error);
    error = "neither a WebP nor a PNG picture";
    return false;
}

SDL_Surface* PictureCodec::load(const std::filesystem::path& file, std::string& error)
{
    auto bytes = readFile(file, error);
    if (!bytes)
        return nullptr;
    auto header = readHeader(*bytes, error);
    if (!header)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, header->width, header->height, 32, kPixelFormat);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    // The size asked for is the header's own, so no scaling takes place on this path.
    if (!decode(*bytes, header->width, header->height, surface->pixels, surface->pitch, error)) {
        error = file.string() + ": " + error;
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // The surface now belongs to the caller, who frees it with SDL_FreeSurface().
    return surface;
}

bool PictureCodec::writePng(SDL_Surface* surface, const std::string& path, std::string& error)
{
    // RGBA32 means the bytes R, G, B, A in memory on either byte order, which is what
    // PNG_FORMAT_RGBA expects. The conversion makes a new surface, freed below, and leaves the
    // given one unchanged.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba->w);
    image.height = static_cast<png_uint_32>(rgba->h);
    image.format = PNG_FORMAT_RGBA;
    bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    if (!written)
        error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    SDL_FreeSurface(rgba);
    return written;
}

} // namespace tovrin
