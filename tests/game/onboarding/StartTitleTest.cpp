/*
 * Checks where the start button and the labels of the tutorial story lead: to the name entry, to
 * the home screen or nowhere further. The branch at the start button hangs on tutorialStoryFlag,
 * which the tests set before they open the start screen again and tap. The fixture sets a scripted
 * clock after the boot sequence, so the login date written on the way can be compared with a known
 * time. The label test calls the story directly and builds a game of its own for each label.
 */
#include "game/onboarding/StartTitle.h"

#include "game/onboarding/TutorialStory.h"
#include "platform/services/Clock.h"
#include "support/TestGame.h"

namespace tovrin::test {
namespace {

using game::StartTitle;
using game::TutorialStory;

class StartTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The boot sequence ends on the start screen; the screens are tried after it.
        ASSERT_EQ(game.play("expect active /Canvas/StartTitle"), "");
        // A fixed local time gives login_date a known beginning; the tests compare it only down to
        // the minute.
        game.runtime().scriptedClock()->setLocal(2026, 12, 24, 7, 30, 5);
    }
    // Opens the start screen anew although the boot sequence has already done so, so that it opens
    // with the parameters the test has just set.
    void openStartScreen()
    {
        game.behaviour<StartTitle>("/Canvas/StartTitle")->Open();
        game.frames(1);
    }
    TestGame game;
};

// The flag must still be true on arrival at the name entry. It is confirming a name that clears
// it, so a player who leaves at this point is sent the same way again.
TEST_F(StartTitleTest, FirstRunGoesThroughTheTutorialStoryToTheNameEntry)
{
    game.params().SetParam("tutorialStoryFlag", true);
    openStartScreen();
    EXPECT_EQ(game.play("tap StartTitle/StartButton\n"
                        "expect active /Canvas/CreateAccount\n"
                        "expect inactive /Canvas/TutorialStory\n"
                        "expect inactive /Canvas/StartTitle\n"
                        "expect param tutorialStoryFlag = true\n"),
        "");
    // The first 16 characters are the date, a blank and hours and minutes (10 + 1 + 5); the
    // seconds are left out of the comparison.
    EXPECT_EQ(game.params().GetString("login_date").substr(0, 16), "2026-12-24 07:30");
}

TEST_F(StartTitleTest, LeavingBeforeANameIsConfirmedLeadsToTheNameEntryAgain)
{
    game.params().SetParam("tutorialStoryFlag", true);
    openStartScreen();
    ASSERT_EQ(game.play("tap StartTitle/StartButton\nexpect active /Canvas/CreateAccount"), "");
    // The next run: the boot sequence opens the start screen again.
    game.find("/Canvas/CreateAccount")->SetActive(false);
    openStartScreen();
    EXPECT_EQ(game.play("tap StartTitle/StartButton\n"
                        "expect active /Canvas/CreateAccount\n"
                        "expect inactive /Canvas/StartTitle\n"),
        "");
}

// With the flag false one tap goes straight to the home screen, and the login date is written on
// this path as well.
TEST_F(StartTitleTest, LaterRunsLeaveTheTutorialStoryAlone)
{
    game.params().SetParam("tutorialStoryFlag", false);
    openStartScreen();
    EXPECT_EQ(game.play("tap StartTitle/StartButton\n"
                        "expect inactive /Canvas/StartTitle\n"
                        "expect active /Canvas/TitleView"),
        "");
    EXPECT_FALSE(game.find("/Canvas/TutorialStory")->activeSelf());
    EXPECT_FALSE(game.find("/Canvas/CreateAccount")->activeSelf());
    EXPECT_EQ(game.params().GetString("login_date").substr(0, 16), "2026-12-24 07:30");
}

// What one label is expected to do. With both flags false the label only closes the story and
// leaves the parameters alone.
struct TutorialLabelCase {
    int num;
    bool nameEntryOpens;
    bool positionReset; // and the home screen opens
};

TEST_F(StartTitleTest, EachLabelHandsOverItsOwnWay)
{
    const TutorialLabelCase cases[] = {
        { 1, true, false },
        { 2, false, true },
        { 3, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("startTutorialStory(" + std::to_string(c.num) + ")");
        // Label 2 resets parameters and opens the home screen, which would spoil the case after
        // it, so the fixture's game is not used here.
        TestGame fresh;
        // After the boot sequence, which hides the home screen as it starts.
        ASSERT_EQ(fresh.play("expect active /Canvas/StartTitle"), "");
        auto& params = fresh.params();
        // The three values are not zero, so a reset shows: label 2 must turn 1, 4 and 2 into 0,
        // while labels 1 and 3 must leave them as they are.
        params.SetParam("chara_id", 1);
        params.SetParam("last_story_ld", 4);
        params.SetParam("chapter_id", 2);
        params.SetParam("tutorialStoryFlag", true);
        fresh.behaviour<TutorialStory>("/Canvas/TutorialStory")->startTutorialStory(c.num);
        EXPECT_EQ(fresh.play("expect inactive /Canvas/TutorialStory"), "");
        EXPECT_EQ(fresh.find("/Canvas/CreateAccount")->activeSelf(), c.nameEntryOpens);
        EXPECT_EQ(fresh.find("/Canvas/TitleView")->activeSelf(), c.positionReset);
        EXPECT_EQ(params.GetInt("chara_id"), c.positionReset ? 0 : 1);
        EXPECT_EQ(params.GetInt("last_story_ld"), c.positionReset ? 0 : 4);
        EXPECT_EQ(params.GetInt("chapter_id"), c.positionReset ? 0 : 2);
        // Only the label that resets the position ends the first run; after label 1 the flag stays
        // true, since the name is still to be entered.
        EXPECT_EQ(params.GetBool("tutorialStoryFlag"), !c.positionReset);
    }
}

} // namespace
} // namespace tovrin::test
