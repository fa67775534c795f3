#include "game/state/StoryKey.h"

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

using game::StoryKey;

// Reading a name back gives the row only for a field of that very table:
// a longer table name, another field or a broken bracket is no match.
TEST(StoryKey, RowKeyReadsBackWhatTableFieldWrites)
{
    struct {
        std::string name;
        std::optional<std::string> key;
    } const cases[] = {
        { StoryKey::tableField("StoryTitle", "110", "chapterCount"), "110" },
        { StoryKey::charaField(3, "serif"), std::nullopt }, // asked of StoryTitle below
        { "StoryTitleOld[12].chapterCount", std::nullopt },
        { "StoryTitle[12].chapterCounts", std::nullopt },
        { "StoryTitle[12]chapterCount", std::nullopt },
        { "StoryTitle12].chapterCount", std::nullopt },
        { "StoryTitle[].chapterCount", "" },
        { "StoryTitle[1].x.chapterCount", std::nullopt },
        { "StoryTitle[1].x].chapterCount", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto key = StoryKey::rowKey(c.name, "StoryTitle", "chapterCount");
        ASSERT_EQ(key.has_value(), c.key.has_value());
        if (key) {
            EXPECT_EQ(*key, *c.key);
        }
    }
    EXPECT_EQ(StoryKey::rowKey(StoryKey::charaField(3, "serif"), "CharaSentaku", "serif"), "3");
}

} // namespace
} // namespace tovrin::test
