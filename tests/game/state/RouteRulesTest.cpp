/*
 * Checks how unlock lists are read from text and which step follows the last chapter read. Each
 * test runs a table through one RouteRules call. The step table builds a new StoryFixture for each
 * row, so a row's parameter changes cannot reach the next one.
 */
#include "game/state/RouteRules.h"

#include "game/story/StoryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

using game::RouteRules;
using game::RouteStep;
using Kind = RouteStep::Kind;

// Blanks around a number and empty parts are dropped silently. A part that is not made of digits
// alone, or does not fit 32 bits, goes to rejected as it was written, while the numbers beside it
// are kept.
TEST(RouteRules, UnlockListsKeepNumbersAndNameEverythingElse)
{
    struct Case {
        const char* text;
        std::vector<std::int32_t> ids;
        std::vector<std::string> rejected;
    };
    // The limit is tested on both sides: 2147483647 is the largest 32-bit signed value and is
    // kept, one more is rejected.
    const Case cases[] = {
        { "2,3", { 2, 3 }, {} },
        { " 2 , 3 ", { 2, 3 }, {} },
        { "2,,3,", { 2, 3 }, {} },
        { "", {}, {} },
        { "0", { 0 }, {} },
        { "2147483647", { 2147483647 }, {} },
        { "1,99999999999999999999", { 1 }, { "99999999999999999999" } }, // overlong: no exception
        { "2147483648", {}, { "2147483648" } },
        { "-1,x,2a,+3", {}, { "-1", "x", "2a", "+3" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto list = RouteRules::readUnlockList(c.text);
        EXPECT_EQ(list.ids, c.ids);
        EXPECT_EQ(list.rejected, c.rejected);
    }
}

// Route 1 of the story fixture: story 2 (StoryTitle[12]) has five chapters and
// goes on to 3; 8 goes on into the ending story 9, which goes nowhere.
TEST(RouteRules, TheStepAfterAChapter)
{
    // The chapter is the last one read, with 0 for none; nextStory and nextChapter are the
    // position the step leads to.
    struct Case {
        const char* what;
        std::int32_t story, chapter;
        std::function<void(ParamStore&)> change;
        Kind kind;
        std::int32_t nextStory, nextChapter;
        bool endingChoice;
    };
    // With NextFlag off, story 2 no longer leads on to 3 and the two select flags decide. The
    // change is returned as a function because the parameters exist only once the loop has built
    // the fixture.
    auto closes = [](bool hen, bool chara) {
        return [=](ParamStore& p) {
            p.SetParam("StoryTitle[12].NextFlag", false);
            p.SetParam("StoryTitle[12].selectHenFlag", hen);
            p.SetParam("StoryTitle[12].selectCharaFlag", chara);
        };
    };
    // After chapter 3 of 5 comes 4; after 5, or a stored 9, comes chapter 1 of story 3. A choice
    // or the route's end hands the given position back unchanged. The ending choice is asked for
    // on the step from 8 into 9, not between the chapters of 9.
    const Case cases[] = {
        { "nothing read yet", 2, 0, {}, Kind::NextChapter, 2, 1, false },
        { "within the story", 2, 3, {}, Kind::NextChapter, 2, 4, false },
        { "its last chapter: the next story", 2, 5, {}, Kind::NextStory, 3, 1, false },
        { "past its count (the story was shortened)", 2, 9, {}, Kind::NextStory, 3, 1, false },
        { "into the ending story", 8, 2, {}, Kind::NextStory, 9, 1, true },
        { "within the ending story", 9, 1, {}, Kind::NextChapter, 9, 2, false },
        { "the end of the route", 9, 2, {}, Kind::RouteEnd, 9, 2, false },
        { "a god choice", 2, 5, closes(false, true), Kind::GodChoice, 2, 5, false },
        { "a part choice", 2, 5, closes(true, false), Kind::PartChoice, 2, 5, false },
        { "both: the part first", 2, 5, closes(true, true), Kind::PartChoice, 2, 5, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoryFixture f;
        // Rows with {} hold an empty function, and calling one would throw.
        if (c.change)
            c.change(f.params());
        RouteStep step = RouteRules::next(f.params(), 1, c.story, c.chapter);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.story, c.nextStory);
        EXPECT_EQ(step.chapter, c.nextChapter);
        EXPECT_EQ(step.endingChoice, c.endingChoice);
        if (c.kind == Kind::GodChoice) {
            // kaihouHen "2,3", kaihouChara "0,4": god 0 means none.
            EXPECT_EQ(step.parts.ids, (std::vector<std::int32_t> { 2, 3 }));
            EXPECT_EQ(step.gods.ids, (std::vector<std::int32_t> { 4 }));
        }
    }
}

} // namespace
} // namespace tovrin::test
