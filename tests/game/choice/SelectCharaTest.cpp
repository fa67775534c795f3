// The character selection on the game's own screen (four gods) and on fixture
// screens with one and two gods.

#include "game/choice/SelectChara.h"

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using test::TestGame;

// Data set paired with the one-god and two-god screens here; the game's own screen is run on
// test::dataDir() instead.
std::filesystem::path fixtureData()
{
    return test::fixturesDir() / "choice" / "data";
}
std::filesystem::path fixtureScene(const char* name)
{
    return test::fixturesDir() / "choice" / name;
}

// Finds the screen, opens it and runs one frame, so that a test's first tap meets a screen whose
// first start has already run. The returned reference points at the behaviour inside the game
// passed in, so use it only while that game lives.
SelectChara& open(TestGame& game)
{
    auto* screen = game.behaviour<SelectChara>("/Canvas/SelectChara");
    EXPECT_NE(screen, nullptr);
    screen->Open();
    game.frames(1);
    return *screen;
}

// The index of the one god shown (Chara1 is 0); -1 when none or more than one is.
int shownGod(TestGame& game)
{
    int shown = -1;
    // The scene itself ends the loop: the first missing CharaN stops it, so the objects must be
    // numbered from 1 without a gap. With two gods the loop looks up Chara1 and Chara2 and stops
    // at Chara3.
    for (int i = 0; game.find("/Canvas/SelectChara/Chara" + std::to_string(i + 1)); ++i) {
        if (!game.active("/Canvas/SelectChara/Chara" + std::to_string(i + 1)))
            continue;
        // A second active god makes the result -1 at once. With Chara1 and Chara3 both active,
        // shown is 0 when i reaches 2, and the function returns -1 instead of either index.
        if (shown >= 0)
            return -1;
        shown = i;
    }
    return shown;
}

TEST(SelectChara, ArrowsHideAtTheEnds)
{
    struct Case {
        const char* scene; // null: the game's screen with four gods
        // Zero-based position of the god to reach, which is also the number of taps on the right
        // arrow, because the screen opens at index 0.
        int index;
        bool left;
        bool right;
    };
    // With n gods the left arrow belongs to every index above 0 and the right arrow to every index
    // below n - 1. Among four gods index 2 has both, index 3 only the left one; a single god has
    // neither.
    const Case cases[] = {
        { "one-god.json", 0, false, false },
        { "two-gods.json", 0, false, true },
        { "two-gods.json", 1, true, false },
        { nullptr, 0, false, true },
        { nullptr, 2, true, true },
        { nullptr, 3, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene ? c.scene : "game screen") + " index " + std::to_string(c.index));
        TestGame game = c.scene ? TestGame(fixtureData(), fixtureScene(c.scene))
                                : TestGame(test::dataDir(), fixtureScene("game-screens.json"));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        open(game);
        for (int i = 0; i < c.index; ++i)
            ASSERT_EQ(game.play("tap SelectChara/RightCharaButton"), "");
        EXPECT_EQ(shownGod(game), c.index);
        // Checks the same state through the script's count command: Chara1 is counted once at
        // index 0 and not at all after paging away.
        EXPECT_EQ(
            game.play("expect count SelectChara/Chara1 = " + std::string(c.index == 0 ? "1" : "0")), "");
        EXPECT_EQ(game.active("/Canvas/SelectChara/LeftCharaButton"), c.left);
        EXPECT_EQ(game.active("/Canvas/SelectChara/RightCharaButton"), c.right);
    }
}

TEST(SelectChara, TakeAlongButtonFollowsUnlockedAndChosen)
{
    // One row per combination of the two flags of a god, with the three things the button must
    // show for it.
    struct Case {
        bool unlocked;
        bool chosen;
        const char* label;
        bool interactable;
        bool selected; // drawn as the selected one rather than greyed
    };
    // The lock wins over the chosen mark: both locked rows expect the same result. Of the unlocked
    // rows, only the god not yet chosen can be tapped. The chosen god's button is disabled as
    // well, so the selected flag is what tells it apart from a locked one.
    const Case cases[] = {
        { false, false, "未開放", false, false },
        { false, true, "未開放", false, false },
        { true, true, "選択中", false, true },
        { true, false, "連れていく", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unlocked ? "unlocked" : "locked") + (c.chosen ? ", chosen" : ""));
        TestGame game(test::dataDir(), fixtureScene("game-screens.json"));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // Row 2 of the table belongs to the object Chara2, since rows and objects share the same
        // number. The flags are set before the screen opens so that its set-up sees them.
        game.params().SetParam("CharaSentaku[2].Kaihou", c.unlocked);
        game.params().SetParam("CharaSentaku[2].SentakuSumi", c.chosen);
        open(game);
        // One tap on the right arrow leads from Chara1 to Chara2, the god whose flags were
        // changed.
        ASSERT_EQ(game.play("tap SelectChara/RightCharaButton\n"
                            "expect text SelectChara/Chara2/StartButton/Text = \""
                      + std::string(c.label) + "\"\n"
                      + (c.interactable ? "expect interactable" : "expect not-interactable")
                      + " SelectChara/Chara2/StartButton"),
            "");
        auto* start = game.find("/Canvas/SelectChara/Chara2/StartButton")->component<Button>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->selected(), c.selected);
    }
}

TEST(SelectChara, EveryOpeningStartsAtTheFirstGod)
{
    TestGame game(test::dataDir(), fixtureScene("game-screens.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto& screen = open(game);
    ASSERT_EQ(game.play("tap SelectChara/RightCharaButton\ntap SelectChara/RightCharaButton\n"
                        "tap SelectChara/BackButton\nexpect inactive /Canvas/SelectChara\nexpect active "
                        "/Canvas/TitleView"),
        "");
    // No frame runs between this call and the check, so Open() itself has to go back to the first
    // god. The two taps above had left the screen at index 2.
    screen.Open();
    EXPECT_EQ(shownGod(game), 0);
}

// Index 2 is the object Chara3 and the row CharaSentaku[3], and the id written to chara_id is 3 as
// well. Mixing up the zero-based index with the id would start the story of another god.
TEST(SelectChara, TakingGodIndexTwoAlongStartsItsStoryOne)
{
    TestGame game(test::dataDir(), fixtureScene("game-screens.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto& params = game.params();
    // These values make the later checks meaningful: god 3 must be unlocked for its button to
    // react, the mark on god 1 and the affection of 12 must survive the choice, and selectFlag
    // must be cleared by it.
    params.SetParam("CharaSentaku[3].Kaihou", true);
    params.SetParam("CharaSentaku[1].SentakuSumi", true);
    params.SetParam("selectFlag", true);
    params.SetParam("love_guage", 12);
    open(game);
    // One pop-up serves two purposes, and the script goes through both. Opened from SetumeiButton
    // it shows the god's description with the close button and no yes button; opened from
    // StartButton it asks for confirmation and hides the close button. Answering no only closes
    // it, so the start button can be tapped again, and yes leads to PlayGame.
    ASSERT_EQ(game.play("tap SelectChara/RightCharaButton\ntap SelectChara/RightCharaButton\n"
                        "tap SelectChara/Chara3/SetumeiButton\n"
                        "expect text SelectChara/Chara3/Setumei/Text = "
                  + ScriptRunner::quote(params.GetString("CharaSentaku[3].AboutChara"))
                  + "\n"
                    "expect active SelectChara/Chara3/Setumei/CloseButton\n"
                    "expect inactive SelectChara/Chara3/Setumei/YesButton\n"
                    "tap SelectChara/Chara3/Setumei/CloseButton\n"
                    "expect inactive SelectChara/Chara3/Setumei\n"
                    "tap SelectChara/Chara3/StartButton\n"
                    "expect text SelectChara/Chara3/Setumei/Text = \"この神を連れていきますか？\\n"
                    "選択すると、この神との物語がはじめから再生されます。\"\n"
                    "expect inactive SelectChara/Chara3/Setumei/CloseButton\n"
                    "tap SelectChara/Chara3/Setumei/NoButton\n"
                    "expect inactive SelectChara/Chara3/Setumei\n"
                    "tap SelectChara/Chara3/StartButton\n"
                    "tap SelectChara/Chara3/Setumei/YesButton\n"
                    "expect active /Canvas/PlayGame\n"
                    "expect inactive /Canvas/SelectChara"),
        "");
    EXPECT_EQ(params.GetInt("chara_id"), 3);
    EXPECT_EQ(params.GetInt("last_story_ld"), 1);
    EXPECT_EQ(params.GetInt("chapter_id"), 0);
    EXPECT_FALSE(params.GetBool("selectFlag"));
    // Neither the chosen marks nor the affection change.
    EXPECT_TRUE(params.GetBool("CharaSentaku[1].SentakuSumi"));
    EXPECT_FALSE(params.GetBool("CharaSentaku[3].SentakuSumi"));
    EXPECT_EQ(params.GetInt("love_guage"), 12);
}

TEST(SelectChara, PagingBackAndForthAddsEachHandlerOnce)
{
    TestGame game(fixtureData(), fixtureScene("two-gods.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto& screen = open(game);
    // Each round pages there and back and then reopens the screen, which makes five openings with
    // the first one. Handlers added on every page change or opening would pile up and show in the
    // counts below.
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(game.play("tap SelectChara/RightCharaButton\ntap SelectChara/LeftCharaButton"), "");
        screen.Close();
        // Gives the close time to finish, so that the next Open() starts from a closed screen.
        game.frames(30);
        screen.Open();
    }
    for (auto* god : { "Chara1", "Chara2" }) {
        SCOPED_TRACE(god);
        // Reads how many handlers the button at a path below the current god holds; the path is
        // relative to Chara1 or Chara2.
        auto listeners = [&](const std::string& path) {
            return game.find("/Canvas/SelectChara/" + std::string(god) + "/" + path)
                ->component<Button>()
                ->onClick.addedCount();
        };
        EXPECT_EQ(listeners("StartButton"), 1u);
        EXPECT_EQ(listeners("SetumeiButton"), 1u);
        EXPECT_EQ(listeners("Setumei/CloseButton"), 1u);
        EXPECT_EQ(listeners("Setumei/YesButton"), 1u);
        EXPECT_EQ(listeners("Setumei/NoButton"), 1u);
    }
    // The taps still work on the god shown.
    ASSERT_EQ(game.play("tap SelectChara/Chara1/SetumeiButton\nexpect text SelectChara/Chara1/Setumei/Text = "
                        "\"神1の紹介\""),
        "");
}

// The names and pictures stand in the scene while the rows stand in the data set, so a god added
// or renamed in one place only fails here. The screen need not be opened for this.
TEST(SelectChara, GodObjectsShowTheDataSetsGods)
{
    TestGame game(test::dataDir(), fixtureScene("game-screens.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto* screen = game.behaviour<SelectChara>("/Canvas/SelectChara");
    // Fatal on purpose: the loop below takes a table row for each object, which makes sense only
    // when the two counts agree.
    ASSERT_EQ(static_cast<int>(screen->charaObject().size()), game.params().GetInt("CharaCount"));
    for (size_t i = 0; i < screen->charaObject().size(); ++i) {
        // Objects, rows and picture names count from 1, the list from 0: entry 0 must be Chara1,
        // carry the name in CharaSentaku[1] and show the picture god1.
        const auto id = std::to_string(i + 1);
        SCOPED_TRACE("god " + id);
        auto* god = screen->charaObject()[i];
        EXPECT_EQ(god->name(), "Chara" + id);
        EXPECT_EQ(god->Find("Name")->component<Text>()->text(),
            game.params().GetString("CharaSentaku[" + id + "].CharaName"));
        EXPECT_EQ(god->Find("Picture")->component<Image>()->picture(), "god" + id);
    }
}

} // namespace
} // namespace tovrin::game
