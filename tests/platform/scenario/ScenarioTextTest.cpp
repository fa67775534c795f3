/*
 * Checks that a prefix of marked-up scenario text is measured in visible letters, so the cut falls
 * between characters and a tagged letter appears with both its tags or not at all.
 */
#include "platform/scenario/ScenarioText.h"

#include <gtest/gtest.h>

using namespace tovrin;

TEST(ScenarioText, MarkupCountsAsNoLetterAndAppearsWhole)
{
    struct Case {
        const char* text;
        std::size_t letters;
        const char* prefix;
    };
    // In a<b the < opens no tag and counts as a letter, so two letters give a<. Asking for 10 of
    // 短い simply gives both.
    const Case cases[] = {
        { "こんにちは", 2, "こん" },
        { "<color=#40e0d0>青</color>い空", 0, "" },
        { "<color=#40e0d0>青</color>い空", 1, "<color=#40e0d0>青</color>" },
        { "<color=#40e0d0>青</color>い空", 2, "<color=#40e0d0>青</color>い" },
        { "あ<size=45>大</size>", 1, "あ" },
        { "あ<size=45>大</size>", 2, "あ<size=45>大</size>" },
        { "a<b", 2, "a<" },
        { "短い", 10, "短い" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.letters));
        EXPECT_EQ(ScenarioText::prefix(c.text, c.letters), c.prefix);
    }
    EXPECT_EQ(ScenarioText::letterCount("<color=#40e0d0>青</color>い空"), 3u);
    EXPECT_EQ(ScenarioText::letterCount("a<b"), 3u);
}
