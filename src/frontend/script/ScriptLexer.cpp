/*
 * Splits one script line into tokens in a single pass: bare words end at blanks, quoted texts have
 * their escapes resolved. Each token records whether it was quoted, which lets commands tell "12"
 * from 12. On a bad escape or an unclosed quote it returns false with the reason in `error`.
 */
#include "frontend/script/ScriptLexer.h"

namespace tovrin {

// Adds to `tokens` without clearing it, so the caller passes an empty list.
bool ScriptLexer::tokenize(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // After the first token a # is an ordinary character and starts a word.
        if (c == '#' && tokens.empty())
            return true; // a comment line
        if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    if (e == 'n')
                        text += '\n';
                    else if (e == '"' || e == '\\')
                        text += e;
                    else {
                        error = std::string("unknown escape \\") + e + " (use \\n, \\\" or \\\\)";
                        return false;
                    }
                    continue;
                }
                text += d;
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            tokens.push_back({ text, true });
            continue;
        }
        size_t start = i;
        // A quote inside a word does not end it: a"b is one token.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        tokens.push_back({ line.substr(start, i - start), false });
    }
    return true;
}

} // namespace tovrin
