#include "backend/LogRecord.h"

#include <gtest/gtest.h>

using tovrin::kTruncatedMarker;
using tovrin::prepareLogText;

TEST(LogRecordTest, TextIsCleanedAndCutOnCharacterBoundaries)
{
    const std::string marker(kTruncatedMarker);
    const std::string a3 = "\xE3\x81\x82"; // "あ", three bytes
    struct Case {
        std::string raw;
        std::size_t cap;
        std::string expected;
        bool truncated;
    };
    const Case cases[] = {
        { "short", 64, "short", false },
        { std::string(64, 'x'), 64, std::string(64, 'x'), false }, // exactly the cap: kept whole
        { std::string(65, 'x'), 64, std::string(64 - marker.size(), 'x') + marker, true },
        // 30 × "あ" = 90 bytes; room for 64 - 15 = 49 bytes keeps 16 whole characters (48 bytes).
        { [&] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += a3;
             return s;
         }(),
            64,
            [&] {
                std::string s;
                for (int i = 0; i < 16; ++i)
                    s += a3;
                return s + marker;
            }(),
            true },
        { std::string("bad\xFF"
                      "byte"),
            64,
            "bad\xEF\xBF\xBD"
            "byte",
            false },
        { std::string("nul\0here", 8), 64, "nul\xEF\xBF\xBDhere", false },
        { "\xE3\x81", 64, "\xEF\xBF\xBD\xEF\xBF\xBD", false }, // a character cut short
        { "\xC0\xAF", 64, "\xEF\xBF\xBD\xEF\xBF\xBD", false }, // overlong "/"
        { "\xED\xA0\x80", 64, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false }, // a surrogate
        { "\xF0\x9F\x98\x80", 64, "\xF0\x9F\x98\x80", false }, // four-byte emoji kept
    };
    for (const Case& c : cases) {
        auto prepared = prepareLogText(c.raw, c.cap);
        EXPECT_EQ(prepared.text, c.expected) << c.raw;
        EXPECT_EQ(prepared.truncated, c.truncated) << c.raw;
        EXPECT_LE(prepared.text.size(), c.cap);
    }
}
