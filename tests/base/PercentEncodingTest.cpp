/*
 * Checks the encoding of UTF-8 text, the round trip back, and the escapes that decoding refuses.
 */
#include "base/PercentEncoding.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(PercentEncoding, EncodesBytesAndDecodesWhatItEncoded)
{
    EXPECT_EQ(PercentEncoding::encode("a b&c=桜"), "a%20b%26c%3D%E6%A1%9C");
    // The second argument names characters to leave as they are, here the slash between path
    // parts.
    EXPECT_EQ(PercentEncoding::encode("images/桜.png", "/"), "images/%E6%A1%9C.png");
    // The explicit length keeps the leading NUL, at which a plain literal would end.
    const std::string texts[] = { "", "a b+c", "桜はな", std::string("\0\xff%", 3) };
    for (const auto& text : texts)
        EXPECT_EQ(PercentEncoding::decode(PercentEncoding::encode(text), false), text);
}

TEST(PercentEncoding, DecodingRefusesBrokenEscapes)
{
    struct Case {
        const char* text;
        bool plusIsSpace;
        std::optional<std::string> decoded;
    };
    // Each percent sign needs two hex digits, in either case. One broken escape fails the whole
    // text: "a%2" gives nullopt, not "a".
    const Case cases[] = {
        { "%E6%a1%9c", false, "桜" },
        { "a+b", true, "a b" },
        { "a+b", false, "a+b" },
        { "100%", false, std::nullopt },
        { "%4", false, std::nullopt },
        { "%G1", false, std::nullopt },
        { "a%2", false, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentEncoding::decode(c.text, c.plusIsSpace), c.decoded);
    }
}

} // namespace
} // namespace tovrin
