// The home screen's opening: the reward pop-up, the tutorial overlay, the
// login tickets on the story button, and its taps.

#include "game/home/TitleView.h"

#include "HomeTestSupport.h"
#include "game/state/DateTimeText.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Button.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// Checks what the home screen does with stored parameters and the clock when it opens, while it
// runs and when its buttons are tapped. Each test gets its own game, already past the boot. Most
// set parameters, reopen the view so that its opening logic runs again, and look at the scene. The
// advert test only lets frames pass, and the last test walks between screens by taps alone.
class TitleViewTest : public ::testing::Test {
protected:
    TitleViewTest()
    {
        EXPECT_TRUE(game.loaded()) << game.loadErrors();
        pastBoot(game);
        title = game.behaviour<TitleView>("/Canvas/TitleView");
    }
    TestGame game;
    TitleView* title = nullptr;
};

TEST_F(TitleViewTest, TheRewardPopUpShowsOnceAndKeepsItsText)
{
    auto& params = game.params();
    // The flag asks for the pop-up and msg supplies its text, so both are set before the opening
    // that reads them.
    params.SetParam("item_get_flag", true);
    params.SetParam("msg", "チケット二枚ゲットしました！");
    reopen(game, *title);
    EXPECT_TRUE(active(game, "/Canvas/TitleView/GetItem"));
    EXPECT_EQ(text(game, "/Canvas/TitleView/GetItem/Panel/ItemGetText"), "チケット二枚ゲットしました！");

    // A second result while the pop-up still shows: the text stays.
    params.SetParam("msg", "愛情が１増えました！");
    reopen(game, *title);
    EXPECT_EQ(text(game, "/Canvas/TitleView/GetItem/Panel/ItemGetText"), "チケット二枚ゲットしました！");

    // play returns an empty string when every step succeeds and the failure's text otherwise. The
    // close button also clears the flag, so the next opening has nothing to show.
    EXPECT_EQ(
        game.play("tap GetItem/CloseButton\nexpect inactive GetItem\nexpect param item_get_flag = false"),
        "");
    title->closePopUp(); // already closed: nothing happens
    EXPECT_FALSE(params.GetBool("item_get_flag"));
    // msg still holds the second text here; with the flag cleared it is not shown late.
    reopen(game, *title);
    EXPECT_FALSE(active(game, "/Canvas/TitleView/GetItem"));
}

TEST_F(TitleViewTest, NewOpensTheTutorialOnEveryOpening)
{
    auto* tutorial = game.behaviour<View>("/Canvas/Tutorial");
    ASSERT_NE(tutorial, nullptr);
    game.params().SetParam("new", true);
    for (int i = 0; i < 3; ++i) {
        reopen(game, *title);
        EXPECT_TRUE(tutorial->object().activeSelf()) << "opening " << i;
        // An overlay that is fading out is still active, so the check above would pass for one
        // about to vanish.
        EXPECT_FALSE(tutorial->isClosing()) << "opening " << i;
        game.frames(30);
    }
    game.params().SetParam("new", false);
    reopen(game, *title);
    // The overlay was left open by the last round of the loop; these frames give its fade time to
    // end.
    game.frames(30);
    EXPECT_FALSE(tutorial->object().activeSelf());
}

TEST_F(TitleViewTest, TheFirstOpeningOfADayShowsTheRefilledTickets)
{
    auto& params = game.params();
    // The stored time is written in the game's own text form. With this grant the first reopening
    // leaves the single ticket alone.
    params.SetParam("last_ticket_get", DateTimeText::format(localTime(2026, 12, 24, 5, 0, 0)));
    params.SetParam("login_ticket", 1);
    reopen(game, *title);
    EXPECT_EQ(text(game, "/Canvas/TitleView/StartGame/IconImage/Text"), "1");

    // Half past seven on the next calendar day, local time: the 1 becomes 5, a refill to 5 and not
    // 5 added on top.
    setClock(game, localTime(2026, 12, 25, 7, 30, 0));
    reopen(game, *title);
    EXPECT_EQ(text(game, "/Canvas/TitleView/StartGame/IconImage/Text"), "5");
}

TEST_F(TitleViewTest, TheAdvertButtonFollowsAddFrag)
{
    auto* button = game.find("/Canvas/TitleView/AddButton")->component<Button>();
    // The wait starts at the clock's present moment, so the button has to be off at first.
    game.params().SetParam("addTime", DateTimeText::format(game.runtime().scriptedClock()->nowSeconds()));
    game.params().SetParam("addFrag", false);
    game.frames(2);
    EXPECT_FALSE(button->interactable());
    // The clock counts seconds, so this adds 1800, half an hour. No reopening follows: the button
    // changes while the screen stays open.
    game.runtime().scriptedClock()->set(game.runtime().scriptedClock()->now() + 30 * 60);
    game.frames(2);
    EXPECT_TRUE(button->interactable());
}

TEST_F(TitleViewTest, TheStoryFeedingAndQuizButtonsLeaveTheFooterOpen)
{
    EXPECT_EQ(game.play("tap TitleView/StartGame\nexpect inactive TitleView\nexpect inactive /Canvas/Header\n"
                        "expect active /Canvas/PlayGame\nexpect active Footer"),
        "");
    // Switched off directly, without playing the story to its end, so that the next script starts
    // with the story screen gone.
    game.find("/Canvas/PlayGame")->SetActive(false);
    // The way home goes through the footer's button, which works only because the footer stayed
    // open. Feeding hides the header too, and its back button must bring back both the header and
    // the home screen.
    EXPECT_EQ(
        game.play("frames 1\ntap BottunArea/TitleButton\nexpect active TitleView\n"
                  "tap TitleView/KamidoButton\nexpect inactive TitleView\nexpect inactive /Canvas/Header\n"
                  "expect active EatFood/kamidowoAgeru\nexpect active Footer\n"
                  "tap kamidowoAgeru/BackButton\nexpect active TitleView\nexpect active /Canvas/Header\n"
                  "tap TitleView/ConfigButton\nexpect active Config\nexpect inactive TitleView\n"
                  "tap Config/CloseButton\nexpect inactive Config\nexpect active TitleView\n"),
        "");
}

} // namespace
} // namespace tovrin::game
