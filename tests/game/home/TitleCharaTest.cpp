// The home character: the picture and the talk line of the god taken along,
// the common route's draw, the story counter, and broken talk data.

#include "HomeTestSupport.h"
#include "game/home/HomeSceneCheck.h"
#include "game/home/TitleCharaTalk.h"
#include "game/home/TitleView.h"
#include "platform/params/ParamStore.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// Drives the real home screen through a scripted game and reads back what a player would see. The
// fixture runs the boot to its end and keeps a pointer to the view. A test then sets parameters,
// fixes the coming random draws where it needs them, and reopens the view, because the picture and
// line are chosen on opening. Only after that does it compare the active pictures, the talk text,
// the log or the list from HomeSceneCheck.
class TitleCharaTest : public ::testing::Test {
protected:
    TitleCharaTest()
    {
        // An ASSERT cannot stand in a constructor because it returns, so a failed load is recorded
        // here and the set-up goes on.
        EXPECT_TRUE(game.loaded()) << game.loadErrors();
        pastBoot(game);
        title = game.behaviour<TitleView>("/Canvas/TitleView");
    }
    std::string shown()
    {
        // Names are joined with spaces, so two pictures left on together give "Chara1 Chara2" and
        // fail a comparison with a single name. The prefix test keeps the Talk object out.
        std::string out;
        for (auto& entry : game.find("/Canvas/TitleView/TitleChara")->children())
            if (entry->name().rfind("Chara", 0) == 0 && entry->activeSelf())
                out += (out.empty() ? "" : " ") + entry->name();
        return out;
    }
    std::string line() { return text(game, "/Canvas/TitleView/TitleChara/Talk/Text"); }
    std::string serif(int c, int index)
    {
        // The parser's message is dropped. Unreadable data or an index past the end gives "<no
        // line>", which cannot match an empty talk text by accident. The index must not be
        // negative.
        std::string problem;
        auto lines = TitleCharaTalk::lines(
            game.params().GetString("CharaSentaku[" + std::to_string(c) + "].serif"), problem);
        return lines && index < static_cast<int>(lines->size()) ? (*lines)[index] : "<no line>";
    }
    TestGame game;
    // Points into the scene of the game above, so it must not be used after that game is gone.
    TitleView* title = nullptr;
};

TEST_F(TitleCharaTest, ARouteShowsItsGodAndOneOfItsLines)
{
    game.params().SetParam("chara_id", 3);
    // Set before reopening, since the opening uses up the draw. A fixed route draws only its line.
    game.play("random next 0");
    reopen(game, *title);
    EXPECT_EQ(shown(), "Chara3");
    EXPECT_EQ(line(), serif(3, 0));
}

TEST_F(TitleCharaTest, TheCommonRouteDrawsOneOfTheFirstTwoGods)
{
    game.params().SetParam("chara_id", 0);
    // Going back to 2 after 1 shows that each opening draws anew and hides the god shown before.
    for (int god : { 2, 1, 2 }) {
        // Two draws in this order: the god first, then the index of the line. Swapped, the 0 would
        // be taken for the god.
        game.play("random next " + std::to_string(god) + "\nrandom next 0");
        reopen(game, *title);
        EXPECT_EQ(game.params().GetInt("chara_id_kyotuu"), god);
        EXPECT_EQ(shown(), "Chara" + std::to_string(god));
        EXPECT_EQ(line(), serif(god, 0));
    }
}

TEST_F(TitleCharaTest, EveryLineIsDrawnWithTheSameChance)
{
    // The index drawn picks the line, whatever its loveGuage or time.
    game.params().SetParam("CharaSentaku[4].serif",
        R"({"titleCharaTalks":[{"characterId":4,"loveGuage":0,"time":0,"talk":"一"},)"
        R"({"characterId":4,"loveGuage":30,"time":2,"talk":"二"}]})");
    game.params().SetParam("chara_id", 4);
    for (auto [index, expected] : { std::pair { 0, "一" }, std::pair { 1, "二" } }) {
        game.play("random next " + std::to_string(index));
        reopen(game, *title);
        EXPECT_EQ(line(), expected);
    }
}

TEST_F(TitleCharaTest, BrokenTalkDataOrAMissingPictureShowNothingAndAreLogged)
{
    auto& params = game.params();
    // Two of the cases expect the same log text: a single record without talk makes the whole
    // document unreadable, just as broken JSON does.
    struct Case {
        const char* what;
        const char* serif;
        const char* logged;
    } cases[] = {
        { "empty", "", "CharaSentaku[4].serif: no talk lines" },
        { "not JSON", "{\"titleCharaTalks\": [", "CharaSentaku[4].serif: not a talk-line document" },
        { "no lines", "{\"titleCharaTalks\": []}",
            "CharaSentaku[4].serif: \"titleCharaTalks\" holds no line" },
        { "a record without talk",
            "{\"titleCharaTalks\": [{\"characterId\": 4, \"loveGuage\": 0, \"time\": 0}]}",
            "CharaSentaku[4].serif: not a talk-line document" },
    };
    params.SetParam("chara_id", 4);
    for (auto& c : cases) {
        params.SetParam("CharaSentaku[4].serif", c.serif);
        // Without this, a message recorded for an earlier case could satisfy a later one.
        game.log().clearRecorded();
        reopen(game, *title);
        EXPECT_EQ(line(), "") << c.what;
        EXPECT_EQ(shown(), "Chara4") << c.what;
        EXPECT_TRUE(game.log().recordedContains(c.logged)) << c.what;
        // The scene check has to report the same fault as the running screen. A substring is
        // enough, as a problem may carry more text around it.
        bool linted = false;
        for (auto& p : HomeSceneCheck::problems(game.scene(), params))
            linted |= p.find(c.logged) != std::string::npos;
        EXPECT_TRUE(linted) << c.what;
    }

    // A route with no picture entry and no talk lines.
    params.SetParam("chara_id", 7);
    game.log().clearRecorded();
    reopen(game, *title);
    // Chara4 was on after the last case, so an empty result also proves that the old picture is
    // switched off.
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(line(), "");
    EXPECT_TRUE(game.log().recordedContains("TitleChara: route 7 has no picture entry"));
    EXPECT_TRUE(game.log().recordedContains("CharaSentaku[7].serif: the parameter is not declared"));
}

TEST_F(TitleCharaTest, TheBundledDataHasAPictureAndLinesForEveryRoute)
{
    EXPECT_EQ(HomeSceneCheck::problems(game.scene(), game.params()), std::vector<std::string> {});
    // A scene whose home character lists pictures for routes 1 to 3 only.
    TestGame shortList(
        tovrin::test::dataDir(), tovrin::test::fixturesDir() / "home" / "short-chara-list.json");
    ASSERT_TRUE(shortList.loaded()) << shortList.loadErrors();
    auto problems = HomeSceneCheck::problems(shortList.scene(), shortList.params());
    // Stops the test before the indexing below if the count differs. Two problems also mean that
    // routes 5 to 11 are not reported.
    ASSERT_EQ(problems.size(), 2u);
    // Entries count from 0 and routes from 1: route 4 needs entry 3, but the short list ends at
    // entry 2.
    EXPECT_NE(problems[0].find("no picture entry 3 for route 4"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("no picture entry 11 for route 12"), std::string::npos) << problems[1];
}

TEST_F(TitleCharaTest, TheStoryCounterShowsStoryOn)
{
    game.params().SetParam("story_on", 7);
    reopen(game, *title);
    EXPECT_EQ(text(game, "/Canvas/TitleView/StoryCounter/StoryOn"), "7");
}

} // namespace
} // namespace tovrin::game
