// The ending choice on the game's own screen with the fixture data set (god 1's
// endings are 終わりA and 終わりB) and a stand-in story player.

#include "game/choice/StorySiren.h"

#include "platform/scene/Button.h"
#include "platform/scene/Text.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using test::TestGame;

// The game's own choice screens, used here with the fixture data set so that the ending names are
// fixed.
std::filesystem::path gameScreens()
{
    return test::fixturesDir() / "choice" / "game-screens.json";
}

const char* kMessage = "/Canvas/StorySiren/Detail/SetumeiText";
const char* kHappy = "/Canvas/StorySiren/Detail/Ending/Buttons/HappyButton";

// A game with the ending choice already opened for god 1, ready for checks and taps. Each test
// case builds its own, so no parameter or button state carries over between cases.
struct Siren {
    TestGame game { test::fixturesDir() / "choice" / "data", gameScreens() };
    StorySiren* screen = nullptr;

    // Story 8 is the default because it is the one at which the screen sets up its title, message
    // and buttons; tests of other stories pass their own. The parameters are written before Open()
    // so that the set-up finds them, and the one frame runs the first start.
    Siren(int loveGuage, int story = 8)
    {
        EXPECT_TRUE(game.loaded()) << game.loadErrors();
        game.params().SetParam("chara_id", 1);
        game.params().SetParam("last_story_ld", story);
        game.params().SetParam("love_guage", loveGuage);
        screen = game.behaviour<StorySiren>("/Canvas/StorySiren");
        screen->Open();
        game.frames(1);
    }
    std::string text(const std::string& path) { return game.find(path)->component<Text>()->text(); }
    bool happyInteractable() { return game.find(kHappy)->component<Button>()->interactable(); }
};

TEST(StorySiren, AffectionDecidesTheHappyEnding)
{
    struct Case {
        int love;
        bool happy;
        const char* message;
    };
    // The limit is 24 and belongs to the happy side: 23 is refused and 24 accepted. A negative
    // value counts as below the limit and is printed with its sign. Only the refusal adds the line
    // on how to gain affection.
    const Case cases[] = {
        { 23, false,
            "現在のあなたの愛情度は<size=45><color=#40e0d0>23</color></size>です。\n"
            "24未満ですので、ハッピーエンドが選択不可です。\n愛情度は広告を見る事でも増えます。" },
        { 24, true,
            "現在のあなたの愛情度は<size=45><color=#40e0d0>24</color></size>です。\n"
            "24以上ですので、ハッピーエンドが選択可能です。" },
        { -3, false,
            "現在のあなたの愛情度は<size=45><color=#40e0d0>-3</color></size>です。\n"
            "24未満ですので、ハッピーエンドが選択不可です。\n愛情度は広告を見る事でも増えます。" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("love_guage " + std::to_string(c.love));
        Siren siren(c.love);
        EXPECT_EQ(siren.text(kMessage), c.message);
        EXPECT_EQ(siren.happyInteractable(), c.happy);
        EXPECT_EQ(siren.text("/Canvas/StorySiren/StorySirenTitle/Text"), "物語を選択してください");
        EXPECT_EQ(siren.text("/Canvas/StorySiren/Detail/Ending/Buttons/NomalButton/Text"), "終わりA");
        EXPECT_EQ(siren.text("/Canvas/StorySiren/Detail/Ending/Buttons/HappyButton/Text"), "終わりB");
        EXPECT_FALSE(siren.game.find("/Canvas/StorySiren/Detail/Ending/PopUp")->activeSelf());
    }
}

TEST(StorySiren, YesStartsTheEndingThePopUpNames)
{
    struct Case {
        const char* script;
        // The story written on yes: 9 for the normal ending and 10 for the happy one.
        int story;
    };
    const Case cases[] = {
        { "tap Ending/Buttons/NomalButton\n"
          "expect text Ending/PopUp/TitleText = \"ノーマル終わりA\"\n"
          "expect text Ending/PopUp/SetumeiText = "
          "\"通常のエンディングです。\\nさて今後ヒロインはどうなるのでしょうか？\"\n"
          "tap Ending/PopUp/YesButton\n",
            9 },
        // No on the normal ending, then Yes on the happy one.
        { "tap Ending/Buttons/NomalButton\n"
          "tap Ending/PopUp/NoButton\n"
          "expect inactive Ending/PopUp\n"
          "tap Ending/Buttons/HappyButton\n"
          "expect text Ending/PopUp/TitleText = \"ハッピー終わりB\"\n"
          "expect text Ending/PopUp/SetumeiText = \"ヒロインに幸せが訪れるエンディングです。\"\n"
          "tap Ending/PopUp/YesButton\n",
            10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("story " + std::to_string(c.story));
        // 24 is the lowest affection that enables the happy button, which the second script has to
        // tap.
        Siren siren(24);
        ASSERT_EQ(siren.game.play(c.script), "");
        auto& params = siren.game.params();
        // The second script looked at the normal ending first and declined it, so story 10 here
        // also shows that the earlier choice left nothing behind.
        EXPECT_EQ(params.GetInt("last_story_ld"), c.story);
        EXPECT_EQ(params.GetInt("chapter_id"), 0);
        EXPECT_TRUE(params.GetBool("selectedEndingFlag"));
        EXPECT_EQ(params.GetInt("love_guage"), 24);
        EXPECT_EQ(params.GetInt("chara_id"), 1);
        EXPECT_TRUE(siren.game.find("/Canvas/PlayGame")->activeSelf());
        EXPECT_FALSE(siren.game.find("/Canvas/StorySiren")->activeSelf());
    }
}

TEST(StorySiren, OpenedAwayFromStoryEightShowsNoTitleAndLeavesTheButtons)
{
    Siren siren(30);
    ASSERT_TRUE(siren.happyInteractable());
    // The pop-up is left open on purpose, to see below that the next opening hides it.
    ASSERT_EQ(siren.game.play("tap Ending/Buttons/HappyButton\nexpect active Ending/PopUp"), "");
    siren.screen->Close();
    siren.game.frames(30);
    ASSERT_FALSE(siren.game.find("/Canvas/StorySiren")->activeSelf());

    // Story 5 lies away from the choice, and an affection of 3 would disable the happy button if
    // the set-up ran again. The button staying enabled therefore shows that it did not.
    siren.game.params().SetParam("last_story_ld", 5);
    siren.game.params().SetParam("love_guage", 3);
    // No frame follows, so the checks see what Open() does by itself.
    siren.screen->Open();
    EXPECT_EQ(siren.text("/Canvas/StorySiren/StorySirenTitle/Text"), "");
    EXPECT_EQ(siren.text(kMessage), "");
    EXPECT_FALSE(siren.game.find("/Canvas/StorySiren/Detail/Ending/PopUp")->activeSelf());
    // The buttons keep the set-up of the last showing at story 8.
    EXPECT_TRUE(siren.happyInteractable());
    EXPECT_EQ(siren.text("/Canvas/StorySiren/Detail/Ending/Buttons/HappyButton/Text"), "終わりB");
}

TEST(StorySiren, PopUpOpenedBeforeTheFirstStartStaysOpen)
{
    // Taps are handled before the first starts of their frame, so a quick tap
    // can come between the first activation and the first start.
    TestGame game(test::fixturesDir() / "choice" / "data", gameScreens());
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    game.params().SetParam("chara_id", 1);
    game.params().SetParam("last_story_ld", 8);
    // Open() is called without running a frame, unlike in Siren, so the first start is still to
    // come when the tap arrives. The two frames in the script then let it run, and it must not
    // hide the pop-up that the tap has opened.
    game.behaviour<StorySiren>("/Canvas/StorySiren")->Open();
    ASSERT_EQ(game.play("tap Ending/Buttons/NomalButton\nframes 2\nexpect active Ending/PopUp\n"
                        "expect text Ending/PopUp/TitleText = \"ノーマル終わりA\""),
        "");
}

TEST(StorySiren, FirstOpenedAwayFromStoryEightShowsNoTitle)
{
    // The very first opening happens at story 9, so there is no earlier set-up to fall back on.
    // Even an affection of 30 does not enable the happy button then.
    Siren siren(30, 9);
    EXPECT_EQ(siren.text("/Canvas/StorySiren/StorySirenTitle/Text"), "");
    EXPECT_EQ(siren.text(kMessage), "");
    EXPECT_FALSE(siren.happyInteractable()); // as the scene lays it out
}

} // namespace
} // namespace tovrin::game
