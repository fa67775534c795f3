#pragma once
// Splits a line of a play script into words and quoted texts ("a\nb" with the
// escapes \n, \" and \\); a line whose first word starts with # is a comment.
// Free of the runtime, so the format can be read (and fuzzed) on its own.

#include <string>
#include <vector>

namespace tovrin {

struct ScriptToken {
    std::string text;
    bool quoted = false;
};

struct ScriptLine {
    std::string file;
    int number = 0;
    std::vector<ScriptToken> tokens;
    std::string raw;
    std::string where() const { return file + ":" + std::to_string(number); }
};

class ScriptLexer {
public:
    // True with the tokens (none for a blank or comment line), or false with
    // `error` on a bad quote or escape.
    static bool tokenize(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error);
};

} // namespace tovrin
