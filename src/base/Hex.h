#pragma once
// Hexadecimal digits, read and written in one place: colours ("#rrggbb"),
// percent escapes and digests.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tovrin {

class Hex {
public:
    // The value of one digit (either case), or -1.
    static int value(char c);
    // Two lower-case digits per byte.
    static std::string lower(std::span<const std::uint8_t> bytes);
    // Appends one byte as two upper-case digits.
    static void appendUpper(std::string& out, std::uint8_t byte);
    // Whether `text` is exactly `length` lower-case digits.
    static bool isLower(std::string_view text, std::size_t length);
};

} // namespace tovrin
