#pragma once
// Where a picture of the data set is: images/NAME.webp, or images/NAME.png in
// a data set whose pictures are PNG. The window, the adverts, `tovrin lint`
// and the web page (tovrin-page.js) all go by this one rule, in this order.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class PictureFiles {
public:
    // The file names a picture may have, in the order they are tried: "NAME.webp", "NAME.png".
    static std::vector<std::string> fileNames(std::string_view name);
    // The first of them that is a file in `folder`.
    static std::optional<std::filesystem::path> find(
        const std::filesystem::path& folder, std::string_view name);
    // Whether the file starts as a WebP or a PNG picture does.
    static bool looksLikePicture(const std::filesystem::path& file);
};

} // namespace tovrin
