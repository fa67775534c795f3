// Play scripts, line by line through the lexer the runner uses.
#include "frontend/script/ScriptLexer.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<tovrin::ScriptToken> tokens;
        std::string error;
        tovrin::ScriptLexer::tokenize(line, tokens, error);
    }
    return 0;
}
