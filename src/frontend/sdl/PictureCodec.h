#pragma once
// Pictures in and out of files, with libwebp and libpng: a WebP or PNG file's
// header (its size, whether it has transparency), its pixels decoded straight
// into a caller's buffer at the size they are drawn at (WebP scales while it
// decodes, so a large picture is never held whole), and PNG files written
// from a surface (screenshots). Pixels are 32 bits, bytes in the order B, G,
// R, A (SDL_PIXELFORMAT_BGRA32), with straight (not premultiplied) alpha.

#include <SDL.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

struct PictureHeader {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

class PictureCodec {
public:
    static constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_BGRA32;

    // The whole file; nothing and `error` set when it cannot be read.
    static std::optional<std::string> readFile(const std::filesystem::path& file, std::string& error);
    // The picture's size and transparency from its first bytes; nothing and
    // `error` set when they are neither a WebP nor a PNG picture.
    static std::optional<PictureHeader> readHeader(std::string_view bytes, std::string& error);
    // Decodes the picture at `width` x `height` pixels (its own size or
    // smaller, scaled down smoothly) into `pixels`, rows `pitch` bytes apart.
    static bool decode(
        std::string_view bytes, int width, int height, void* pixels, int pitch, std::string& error);
    // A new surface of kPixelFormat holding the file's picture at its own size; null and `error` set when it
    // cannot be read.
    static SDL_Surface* load(const std::filesystem::path& file, std::string& error);
    // Writes `surface` (any 32-bit format) to a PNG file.
    static bool writePng(SDL_Surface* surface, const std::string& path, std::string& error);
};

} // namespace tovrin
