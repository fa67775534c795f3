/*
 * Converts between bytes and hexadecimal digits, high half first, so 0xaf is written as "af".
 */
#include "base/Hex.h"

namespace tovrin {

int Hex::value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Callers must test for -1 before combining digits, as it would otherwise spoil the sum.
    return -1;
}

std::string Hex::lower(std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void Hex::appendUpper(std::string& out, std::uint8_t byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

// `length` counts digits, not bytes: a 32-byte digest needs 64. Upper-case digits are refused.
bool Hex::isLower(std::string_view text, std::size_t length)
{
    if (text.size() != length)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace tovrin
