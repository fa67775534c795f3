// The rewarded advert on the game's scene with scripted advert results: the
// reward, the message, the cooldown, and the screens closed while it plays.

#include "game/home/AddController.h"

#include "HomeTestSupport.h"
#include "game/home/TitleView.h"
#include "game/state/DateTimeText.h"
#include "platform/params/ParamStore.h"
#include "platform/services/ScriptedAdService.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// Each test gets its own game, already past the start-up. The two pointers are borrowed from that
// game and end with it. The constructor uses EXPECT because fatal assertions cannot be used in
// constructors, so a failed load is reported but the set-up still goes on.
class AddControllerTest : public ::testing::Test {
protected:
    AddControllerTest()
    {
        EXPECT_TRUE(game.loaded()) << game.loadErrors();
        pastBoot(game);
        ads = game.runtime().scriptedAds();
        controller = game.behaviour<AddController>("/Canvas/AddController");
    }
    TestGame game;
    ScriptedAdService* ads = nullptr;
    AddController* controller = nullptr;
};

TEST_F(AddControllerTest, EveryResultIsBookedAndStartsTheCooldown)
{
    // Both gains are relative to the 4 tickets and 10 affection set before each case, so a
    // finished ticket advert must end at 4 + 2 = 6.
    struct Case {
        const char* what;
        bool love; // the affection button, else the ticket button
        AdResult result;
        int stockGain, loveGain;
        const char* msg;
    } cases[] = {
        { "tickets, finished", false, AdResult::Finished, 2, 0, "チケット二枚ゲットしました！" },
        { "affection, finished", true, AdResult::Finished, 0, 1, "愛情が１増えました！" },
        { "tickets, skipped", false, AdResult::Skipped, 0, 0, "【エラー】広告は最後まで閲覧ください。" },
        { "affection, failed", true, AdResult::Failed, 0, 0, "【エラー】再度お試しください。" },
    };
    auto& params = game.params();
    // The cases share one game, so every param an advert touches is put back first. Without the
    // empty addTime and the raised addFrag, a case would start inside the cooldown of the one
    // before.
    for (auto& c : cases) {
        params.SetParam("story_stock", 4);
        params.SetParam("love_guage", 10);
        params.SetParam("item_get_flag", false);
        params.SetParam("addFrag", true);
        params.SetParam("addTime", "");
        controller->openItemSelect();
        // The result must be queued before the button is pushed. With nothing queued, the
        // runtime's own advert clip plays instead, as the last test shows.
        ads->queueResult(c.result);
        if (c.love)
            controller->pushLove();
        else
            controller->pushTiket();

        // Show has returned; the result has not come yet and the screens are on their way out.
        EXPECT_FALSE(active(game, "/Canvas/AddController/ItemSelect")) << c.what;
        // No frame has run since the push, so the flag still holds the false set above and the
        // three screens are only closing, not yet inactive.
        EXPECT_FALSE(params.GetBool("item_get_flag")) << c.what;
        EXPECT_TRUE(game.find("/Canvas/TitleView")->component<View>()->isClosing()) << c.what;
        EXPECT_TRUE(game.find("/Canvas/Header")->component<View>()->isClosing()) << c.what;
        EXPECT_TRUE(game.find("/Canvas/Footer")->component<View>()->isClosing()) << c.what;

        // Thirty frames are half a second, which has to cover the closing, the result and the
        // return to the home screen.
        game.frames(30);
        // A skipped or failed advert leaves 4 and 10 as they were. Everything checked below is the
        // same for all four results except the message and the ticket count.
        EXPECT_EQ(params.GetInt("story_stock"), 4 + c.stockGain) << c.what;
        EXPECT_EQ(params.GetInt("love_guage"), 10 + c.loveGain) << c.what;
        EXPECT_EQ(params.GetString("msg"), c.msg) << c.what;
        EXPECT_TRUE(params.GetBool("item_get_flag")) << c.what;
        EXPECT_FALSE(params.GetBool("addFrag")) << c.what;
        auto shown = DateTimeText::parse(params.GetString("addTime"));
        // Fatal, because the next line dereferences the parsed time.
        ASSERT_TRUE(shown) << c.what;
        // The text holds whole seconds only, so the comparison allows 2 seconds.
        EXPECT_NEAR(static_cast<double>(*shown), game.runtime().scriptedClock()->now(), 2.0) << c.what;
        // Back on the home screen with the pop-up and the header's new counts.
        EXPECT_TRUE(active(game, "/Canvas/TitleView/GetItem")) << c.what;
        EXPECT_EQ(text(game, "/Canvas/TitleView/GetItem/Panel/ItemGetText"), c.msg) << c.what;
        EXPECT_EQ(text(game, "/Canvas/Header/Counts/TiketNum"), std::to_string(4 + c.stockGain)) << c.what;
        EXPECT_TRUE(active(game, "/Canvas/Footer")) << c.what;
        // An empty string from play means that every step of the script passed. The button has to
        // be off because the cooldown has begun.
        EXPECT_EQ(game.play("expect not-interactable TitleView/AddButton"), "") << c.what;
        // Closes the pop-up so that the next case cannot pass on the one left from this case.
        game.behaviour<TitleView>("/Canvas/TitleView")->closePopUp();
    }
}

TEST_F(AddControllerTest, TicketsAndAffectionStopAtTheLargestCountInsteadOfWrapping)
{
    auto& params = game.params();
    // One below the largest 32-bit count: two more tickets would be 2147483648, so the sum has to
    // stop at 2147483647. The affection is already at the limit and must stay there.
    params.SetParam("story_stock", 2147483646);
    params.SetParam("love_guage", 2147483647);
    for (bool love : { false, true }) {
        // The first advert's result lowers addFrag, so it is raised again before the second.
        params.SetParam("addFrag", true);
        controller->openItemSelect();
        ads->queueResult(AdResult::Finished);
        if (love)
            controller->pushLove();
        else
            controller->pushTiket();
        game.frames(30);
        game.behaviour<TitleView>("/Canvas/TitleView")->closePopUp();
    }
    EXPECT_EQ(params.GetInt("story_stock"), 2147483647);
    EXPECT_EQ(params.GetInt("love_guage"), 2147483647);
}

TEST_F(AddControllerTest, NothingHappensWhenNoAdvertIsReady)
{
    auto& params = game.params();
    // The item selection still opens in this state; it is the tap on the ticket button that must
    // come to nothing.
    ads->setReady(false);
    params.SetParam("story_stock", 4);
    EXPECT_EQ(
        game.play(
            "tap TitleView/AddButton\nexpect active AddController/ItemSelect\ntap ItemSelect/TicketButton"),
        "");
    game.frames(30);
    EXPECT_FALSE(active(game, "/Canvas/AddController/ItemSelect"));
    EXPECT_TRUE(active(game, "/Canvas/TitleView"));
    EXPECT_FALSE(active(game, "/Canvas/TitleView/GetItem"));
    EXPECT_EQ(params.GetInt("story_stock"), 4);
    // An advert that never played must not cost a cooldown: no time is stored, addFrag stays up,
    // and the button can be tapped again at once.
    EXPECT_EQ(params.GetString("addTime"), "");
    EXPECT_TRUE(params.GetBool("addFrag"));
    EXPECT_TRUE(ads->shown().empty());
    EXPECT_EQ(game.play("expect interactable TitleView/AddButton"), "");
}

TEST_F(AddControllerTest, TheRuntimesOwnAdvertPlaysWhenNoResultIsDecided)
{
    // No queued result: the clip plays for advertSeconds (5 s by default).
    auto& params = game.params();
    params.SetParam("story_stock", 0);
    // The waits add up to 5.5 s, just past the 5 s clip. The script raises addFrag itself because
    // the first advert's cooldown would block the second, and runs a frame so that the home screen
    // can enable its button.
    EXPECT_EQ(
        game.play(
            "tap TitleView/AddButton\ntap ItemSelect/LoveButton\nexpect active AdvertView\n"
            "expect text AdvertView/Countdown contains \"5秒\"\nwait 2\n"
            "expect text AdvertView/Countdown contains \"3秒\"\nexpect inactive TitleView\n"
            "wait 3.5\nexpect inactive AdvertView\nexpect active TitleView\n"
            "expect param love_guage = 1\nexpect param msg = \"愛情が１増えました！\"\n"
            // The next one is left early.
            "tap TitleView/GetItem/CloseButton\nparam addFrag = true\nframes 1\ntap TitleView/AddButton\ntap "
            "ItemSelect/TicketButton\n"
            "tap AdvertView/CloseButton\nexpect active TitleView\n"
            "expect param msg = \"【エラー】広告は最後まで閲覧ください。\"\nexpect param story_stock = 0\n"),
        "");
}

} // namespace
} // namespace tovrin::game
