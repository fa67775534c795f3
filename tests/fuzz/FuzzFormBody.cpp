// Form bodies the server reads from the game (log uploads, version checks).
#include "backend/FormBody.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto fields = tovrin::FormBody::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)fields;
    return 0;
}
