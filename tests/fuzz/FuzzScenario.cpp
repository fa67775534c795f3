// Scenario scripts: the parser gives statements or errors with file and line.
#include "platform/scenario/ScenarioParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto result = tovrin::ScenarioParser::parse(
        "fuzz.scenario", std::string_view(reinterpret_cast<const char*>(data), size));
    (void)result;
    return 0;
}
