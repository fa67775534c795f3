// The player's settings file (TOML): read into settings and problems.
#include "platform/services/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> problems;
    auto settings = tovrin::Settings::parse(
        std::string(reinterpret_cast<const char*>(data), size), "settings.toml", problems);
    (void)settings;
    return 0;
}
