// The server's settings file (TOML), as an operator edits it.
#include "backend/ServerSettings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto result = tovrin::parseServerSettings(
        std::string_view(reinterpret_cast<const char*>(data), size), "/srv/tovrin", "tovrin-server.toml");
    (void)result;
    return 0;
}
