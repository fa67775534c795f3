/*
 * Percent-encodes text byte by byte, passing letters, digits, "-._~" and the bytes in `keep`
 * unchanged.
 */
#include "platform/services/PercentEncoding.h"

namespace tovrin {

void PercentEncoding::append(std::string& out, std::string_view text, std::string_view keep)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Unsigned, so bytes above 127 give valid indexes into `hex`: C3 A9 becomes "%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~'
            || keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

std::string PercentEncoding::encode(std::string_view text, std::string_view keep)
{
    std::string out;
    // Three characters per byte is the worst case, so append() need not reallocate.
    out.reserve(text.size() * 3);
    append(out, text, keep);
    return out;
}

} // namespace tovrin
