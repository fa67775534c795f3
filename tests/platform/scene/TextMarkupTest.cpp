/*
 * Checks how Text reads size and colour tags: parseMarkup() splits a text into runs with their own
 * size and colour, and stripMarkup() returns the text without the tags.
 */
#include "platform/scene/Text.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(TextMarkup, SizeAndColourTagsMakeRuns)
{
    Color black { 0, 0, 0, 255 };
    Color teal { 0x40, 0xe0, 0xd0, 255 };
    auto runs = Text::parseMarkup("愛情度は<size=45><color=#40e0d0>24</color></size>です。", 40, black);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TextRun { "愛情度は", 40, black }));
    EXPECT_EQ(runs[1], (TextRun { "24", 45, teal }));
    EXPECT_EQ(runs[2], (TextRun { "です。", 40, black }));
}

TEST(TextMarkup, PlainTextDropsOnlyRealTags)
{
    // An opening tag counts only if its value can be read, so <color=red> stays as text. A closing
    // tag is dropped even when nothing is open.
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        { "<size=45><color=#40e0d0>-3</color></size>", "-3" },
        { "a < b", "a < b" },
        { "<size=abc>x", "<size=abc>x" },
        { "<color=red>x</color>", "<color=red>x" },
        { "行1\n行2", "行1\n行2" },
        { "</size>unbalanced", "unbalanced" },
    };
    for (auto& c : cases)
        EXPECT_EQ(Text::stripMarkup(c.text), c.plain) << c.text;
}

} // namespace
} // namespace tovrin
