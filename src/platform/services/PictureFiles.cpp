/*
 * Finds the file of a picture by name and judges a file by its first bytes alone. WebP wins where
 * both formats exist, because find() keeps the order of fileNames().
 */
#include "platform/services/PictureFiles.h"

#include <algorithm>
#include <fstream>

namespace tovrin {

std::vector<std::string> PictureFiles::fileNames(std::string_view name)
{
    return { std::string(name) + ".webp", std::string(name) + ".png" };
}

std::optional<std::filesystem::path> PictureFiles::find(
    const std::filesystem::path& folder, std::string_view name)
{
    std::error_code ec;
    // With the error_code overload, a folder that cannot be read counts as not found instead of
    // throwing.
    for (const auto& file : fileNames(name))
        if (std::filesystem::is_regular_file(folder / file, ec))
            return folder / file;
    return std::nullopt;
}

bool PictureFiles::looksLikePicture(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[12] {};
    // Also false for a file that cannot be opened or is shorter than 12 bytes.
    if (!in.read(head, sizeof head))
        return false;
    static const char png[] = { '\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n' };
    if (std::equal(png, png + 8, head))
        return true;
    // Bytes 4 to 7 hold a size that varies, so they are not compared.
    return std::string_view(head, 4) == "RIFF" && std::string_view(head + 8, 4) == "WEBP";
}

} // namespace tovrin
