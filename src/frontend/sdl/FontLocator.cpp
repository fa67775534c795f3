/*
 * Picks the first font path that is a regular file, trying either the configured path alone or a
 * fixed list of system paths in order.
 */
#include "frontend/sdl/FontLocator.h"

#include <filesystem>

namespace tovrin {

std::optional<std::string> FontLocator::find(const std::string& configured, std::string& problem)
{
    std::error_code ec;
    if (!configured.empty()) {
        // The error_code overload makes a path that cannot be examined count as not found instead
        // of throwing. A configured path that fails ends the search, so a wrong setting is
        // reported and not hidden by a system font.
        if (std::filesystem::is_regular_file(configured, ec))
            return configured;
        problem = "the font of the settings (fontPath = \"" + configured + "\") does not exist";
        return std::nullopt;
    }
    static const char* const candidates[] = {
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
        "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    };
    for (const char* path : candidates)
        if (std::filesystem::is_regular_file(path, ec))
            return std::string(path);
    problem = "no Japanese font found: install fonts-ipafont-gothic or set fontPath in the settings";
    return std::nullopt;
}

} // namespace tovrin
