/*
 * Writes and reads percent escapes one byte at a time, leaving the digits to Hex. encode() is
 * append() into a new string.
 */
#include "base/PercentEncoding.h"

#include "base/Hex.h"

namespace tovrin {

void PercentEncoding::append(std::string& out, std::string_view text, std::string_view keep)
{
    // Unsigned, so bytes from 0x80 up stay positive: the UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~'
            || keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            Hex::appendUpper(out, c);
        }
    }
}

std::string PercentEncoding::encode(std::string_view text, std::string_view keep)
{
    std::string out;
    out.reserve(text.size() * 3);
    append(out, text, keep);
    return out;
}

std::optional<std::string> PercentEncoding::decode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two digits must follow: "%4" fails, while "%41" gives 4 * 16 + 1 = 65, an "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = Hex::value(text[i + 1]);
            int low = Hex::value(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            // Skips the digits just read, so output is never decoded again: "%2541" gives "%41".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tovrin
