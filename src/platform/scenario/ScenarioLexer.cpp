/*
 * Cuts a script into lines and turns each line with content into a token, its kind chosen mainly
 * by the first character. lex() checks a line's UTF-8 first, then measures its indent, trims it
 * and picks the kind; small helpers split words and resolve escapes. A line yields a token, an
 * error or nothing, and a fault does not stop the lines after it. Line numbers start at 1 and
 * count raw lines, so blank lines and comments count too.
 */
#include "platform/scenario/ScenarioLexer.h"

#include <algorithm>
#include <cstdint>

namespace tovrin {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    // The '\r' goes too, so a file with CRLF line ends gives the same tokens as one with LF.
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Returns the byte offset of the first invalid UTF-8 sequence, or npos.
std::size_t invalidUtf8At(std::string_view s)
{
    // The lead byte tells how many bytes follow (extra) and holds the top bits of the code point;
    // each following byte adds six more. For E2 82 AC cp runs 0x2, 0x82, 0x20AC.
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            i++;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte without a lead byte (0x80 to 0xBF) ends here, as does any byte
            // from 0xF8 up.
            return i;
        }
        // Tested before the loop below, which would otherwise read past the end when the text
        // stops in the middle of a character.
        if (i + extra >= s.size())
            return i;
        for (std::size_t k = 1; k <= extra; k++) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not text.
        static constexpr std::uint32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused although its
        // bit patterns fit.
        if (cp < minimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return i;
        i += extra + 1;
    }
    return std::string_view::npos;
}

// "\n" is a line break, "\\" a backslash; a backslash before any other character
// stands for that character, so "\#", "\@", "\*", "\[" and "\-" start a page
// with a character that would otherwise begin a comment, command, label,
// speaker or option.
std::string unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); i++) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            char next = s[++i];
            out += next == 'n' ? '\n' : next;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> splitWords(std::string_view s)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            i++;
        std::size_t start = i;
        while (i < s.size() && !isBlank(s[i]))
            i++;
        // Blanks at the end leave i equal to start; without this test they would add an empty
        // word.
        if (i > start)
            words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

} // namespace

ScenarioLexResult ScenarioLexer::lex(std::string_view file, std::string_view source)
{
    ScenarioLexResult result;
    auto error = [&](int line, std::string message) {
        result.errors.push_back({ std::string(file), line, std::move(message) });
    };

    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    // At most a token a line.
    result.tokens.reserve(static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 1);

    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view raw = source.substr(pos, end - pos);
        // Moved on before the checks, because each continue below, also those inside the switch,
        // goes straight to the next line.
        pos = end + 1;
        lineNumber++;
        // After a final '\n' one empty piece is left that is not a line: "a\n" has one line, not
        // two. An empty source ends here as well.
        if (end == source.size() && raw.empty())
            break;

        // Checked on the raw line, so bad bytes inside a comment are an error too.
        if (invalidUtf8At(raw) != std::string_view::npos) {
            error(lineNumber, "the line is not valid UTF-8 text");
            continue;
        }

        // A tab counts as one, like a space. The parser compares these numbers to tell which lines
        // lie inside an option.
        int indent = 0;
        while (static_cast<std::size_t>(indent) < raw.size() && isBlank(raw[indent]))
            indent++;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#')
            continue;

        ScenarioToken token;
        token.line = lineNumber;
        token.indent = indent;

        switch (line.front()) {
        case '*': {
            std::string_view name = line.substr(1);
            if (name.empty()) {
                error(lineNumber, "'*' without a label name");
                continue;
            }
            std::size_t blank = name.find_first_of(" \t");
            if (blank != std::string_view::npos) {
                error(lineNumber,
                    "unexpected text after label *" + std::string(name.substr(0, blank))
                        + " (a label stands alone on its line)");
                continue;
            }
            token.kind = ScenarioTokenKind::Label;
            token.name = name;
            break;
        }
        case '@': {
            std::string_view rest = line.substr(1);
            std::size_t blank = rest.find_first_of(" \t");
            // Without a blank, npos makes this the whole rest, and argument and words stay empty.
            std::string_view name = rest.substr(0, blank);
            if (name.empty()) {
                error(lineNumber, "'@' without a command name");
                continue;
            }
            token.kind = ScenarioTokenKind::Command;
            token.name = name;
            if (blank != std::string_view::npos)
                token.argument = trim(rest.substr(blank));
            token.words = splitWords(token.argument);
            break;
        }
        case '-': {
            if (line.size() > 1 && !isBlank(line[1])) {
                // "-" directly followed by text is an ordinary page.
                token.kind = ScenarioTokenKind::Page;
                token.text = unescape(line);
                break;
            }
            // Also reached for '-' alone, to which trimming has cut a line such as "-  "; the text
            // is then empty.
            std::string_view text = trim(line.substr(1));
            if (text.empty()) {
                error(lineNumber, "option '-' without text");
                continue;
            }
            token.kind = ScenarioTokenKind::Option;
            token.text = unescape(text);
            break;
        }
        case '[': {
            // The first ']' closes the name: in "[guide] Hi" close is 6 and the name is the 5
            // characters from 1. Escapes are resolved in the text but not in the name.
            std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                error(lineNumber, "'[' without ']' (write \\[ for a page that starts with a bracket)");
                continue;
            }
            std::string_view speaker = trim(line.substr(1, close - 1));
            std::string_view text = trim(line.substr(close + 1));
            if (speaker.empty()) {
                error(lineNumber, "empty speaker name in []");
                continue;
            }
            if (text.empty()) {
                error(lineNumber, "page of [" + std::string(speaker) + "] without text");
                continue;
            }
            token.kind = ScenarioTokenKind::Page;
            token.name = speaker;
            token.text = unescape(text);
            break;
        }
        default:
            token.kind = ScenarioTokenKind::Page;
            token.text = unescape(line);
            break;
        }
        result.tokens.push_back(std::move(token));
    }
    return result;
}

} // namespace tovrin
