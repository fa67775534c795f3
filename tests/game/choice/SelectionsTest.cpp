// The route selection on the game's own screen (two parts) and on fixture
// screens with one and three parts (tests/fixtures/choice/).

#include "game/choice/Selections.h"

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using test::TestGame;

// Data set for the screens with one part, three parts and the short list; tests on
// game-screens.json use test::dataDir() instead.
std::filesystem::path fixtureData()
{
    return test::fixturesDir() / "choice" / "data";
}
std::filesystem::path fixtureScene(const char* name)
{
    return test::fixturesDir() / "choice" / name;
}

// The three explanations, one for each mode of the screen: choosing a part, choosing a god, and
// browsing with neither flag set. They are compared as whole strings, so the line breaks count
// too.
const char* kPartText = "共通ルート選択\n物語を進めるとこの二人のどちらかを\n選択するイベントが発生します。";
const char* kCharaText = "個別ルート選択\n物語を進めるお相手を\n選択してください。";
const char* kBrowseText = "神様の事を知ることができます。\nここから共通ルートを\n開始することもできます。";

// Opens the route selection and runs the frame of its first start.
Selections& open(TestGame& game)
{
    auto* screen = game.behaviour<Selections>("/Canvas/Selections");
    EXPECT_NE(screen, nullptr);
    screen->Open();
    game.frames(1);
    return *screen;
}

// The page shown: the index of the one active part title.
int shownPage(TestGame& game)
{
    int shown = -1;
    auto* titles = game.find("/Canvas/Selections/HenSelections/TitleTexts");
    // Without the title list the loop does not run and the result stays -1, the same as for a list
    // with no active title. Once a second active title has set -2, further ones leave it there, so
    // no number of active titles can pass for a page.
    for (size_t i = 0; titles && i < titles->childCount(); ++i)
        if (titles->child(i)->activeSelf())
            shown = shown == -1 ? static_cast<int>(i) : -2; // -2: more than one
    return shown;
}

// Counts the rows of a table whose chosen mark is set. Both ends are included: from 0 to 2 reads
// three rows.
int chosenCount(TestGame& game, const char* table, int from, int to)
{
    int count = 0;
    for (int i = from; i <= to; ++i)
        count
            += game.params().GetBool(std::string(table) + "[" + std::to_string(i) + "].SentakuSumi") ? 1 : 0;
    return count;
}

TEST(Selections, PagingArrowsShowOnlyWhereAPageLies)
{
    // One row per screen and page, with the arrows expected there.
    struct Case {
        const char* scene; // null: the game's own screens (two parts)
        int page;
        bool left;
        bool right;
    };
    // With n parts the left arrow shows on pages above 0 and the right one on pages below n - 1.
    // Page 1 of three parts is the only row with both, and a single part has neither arrow.
    const Case cases[] = {
        { "one-part.json", 0, false, false },
        { "three-parts.json", 0, false, true },
        { "three-parts.json", 1, true, true },
        { "three-parts.json", 2, true, false },
        { nullptr, 0, false, true },
        { nullptr, 1, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene ? c.scene : "game screens") + " page " + std::to_string(c.page));
        TestGame game = c.scene ? TestGame(fixtureData(), fixtureScene(c.scene))
                                : TestGame(test::dataDir(), fixtureScene("game-screens.json"));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // With this flag alone the screen opens at page 0 whatever selectHen says, so the number
        // of taps below equals the page reached.
        game.params().SetParam("selectHenFlag", true);
        open(game);
        for (int i = 0; i < c.page; ++i)
            ASSERT_EQ(game.play("tap Selections/HenSelections/RightButton"), "");
        EXPECT_EQ(shownPage(game), c.page);
        EXPECT_EQ(game.active("/Canvas/Selections/HenSelections/LeftButton"), c.left);
        EXPECT_EQ(game.active("/Canvas/Selections/HenSelections/RightButton"), c.right);
    }
}

// Checks how the two route flags together pick the mode, and with it the explanation, the first
// page, the part button and the labels of the god buttons.
TEST(Selections, ModesFollowTheRouteFlags)
{
    struct Case {
        bool henFlag;
        bool charaFlag;
        const char* explanation;
        // Tells whether selectHen was used: it is set to 2 for every row, so page 2 means it was
        // followed and page 0 that it was ignored.
        int page; // "selectHen" is 2
        bool selectButton;
        const char* leftGodLabel;
    };
    // selectHenFlag decides first: whenever it is set the part explanation shows, even with
    // selectCharaFlag set too. selectCharaFlag decides the first page: both rows that have it open
    // at page 2, the others at page 0. Only the row with selectCharaFlag alone hides the part
    // button and gives the god button a label about choosing; elsewhere that button offers to tell
    // about the god.
    const Case cases[] = {
        { true, false, kPartText, 0, true, "この神について" },
        { false, true, kCharaText, 2, false, "ごめんね\n実装を待ってね" }, // god 5 is locked
        { true, true, kPartText, 2, true, "この神について" },
        { false, false, kBrowseText, 0, true, "この神について" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("selectHenFlag ") + (c.henFlag ? "true" : "false") + ", selectCharaFlag "
            + (c.charaFlag ? "true" : "false"));
        TestGame game(fixtureData(), fixtureScene("three-parts.json"));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        game.params().SetParam("selectHenFlag", c.henFlag);
        game.params().SetParam("selectCharaFlag", c.charaFlag);
        game.params().SetParam("selectHen", 2);
        open(game);
        EXPECT_EQ(game.text("/Canvas/Selections/HenSelections/SetumeiText"), c.explanation);
        EXPECT_EQ(shownPage(game), c.page);
        EXPECT_EQ(game.active("/Canvas/Selections/HenSelections/SelectButton"), c.selectButton);
        EXPECT_EQ(game.text("/Canvas/Selections/HenSelections/LeftSelectButton/Text"), c.leftGodLabel);
        // The god choice is tied to one part, so there is no paging. At page 2 of three the right
        // arrow would be missing in any case, but the left one shows there in part mode, so its
        // absence is the telling check.
        if (!c.selectButton) {
            EXPECT_FALSE(game.active("/Canvas/Selections/HenSelections/LeftButton"));
            EXPECT_FALSE(game.active("/Canvas/Selections/HenSelections/RightButton"));
        }
    }
}

TEST(Selections, PartButtonLabelFollowsUnlockedAndChosen)
{
    struct Case {
        int page;
        const char* label;
        bool interactable;
    };
    // Page 0 is the part already chosen, page 1 an unlocked one and page 2 a locked one. Unlike
    // the chosen god in the character selection, the chosen part keeps a working button, because
    // it can be started again from the beginning.
    const Case cases[] = {
        { 0, "選択中の物語を\nはじめから\nやり直す", true },
        { 1, "彼らの物語へ進む", true },
        { 2, "未開放", false },
    };
    TestGame game(fixtureData(), fixtureScene("three-parts.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    open(game);
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        // One game serves all rows, so each row after the first moves on by a single tap. The rows
        // have to stay in page order.
        if (c.page > 0) {
            ASSERT_EQ(game.play("tap Selections/HenSelections/RightButton"), "");
        }
        EXPECT_EQ(game.text("/Canvas/Selections/HenSelections/SelectButton/Text"), c.label);
        auto* button = game.find("/Canvas/Selections/HenSelections/SelectButton")->component<Button>();
        EXPECT_EQ(button->interactable(), c.interactable);
    }
}

TEST(Selections, PartChoiceStartsTheCommonRouteAfresh)
{
    // From part mode on a new part, and from browse mode on the chosen part
    // (its "start again" button): both write the same fresh position.
    struct Case {
        bool henFlag;
        int page;
        // Story at which the part begins in the fixture data: 0 for part 0 and 3 for part 1.
        int firstStory;
    };
    const Case cases[] = { { true, 1, 3 }, { false, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        TestGame game(fixtureData(), fixtureScene("three-parts.json"));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        auto& params = game.params();
        params.SetParam("selectHenFlag", c.henFlag);
        params.SetParam("selectCharaFlag", false);
        // An old position in the middle of a god's route, with affection, that the choice must
        // overwrite completely. Every value differs from the one expected afterwards, so a field
        // that is not written shows up.
        params.SetParam("chara_id", 2);
        params.SetParam("last_story_ld", 5);
        params.SetParam("chapter_id", 1);
        params.SetParam("love_guage", 17);
        params.SetParam("last_love_guage", 15);
        open(game);
        for (int i = 0; i < c.page; ++i)
            ASSERT_EQ(game.play("tap Selections/HenSelections/RightButton"), "");
        // The pop-up asks first, with an OK and a back button; the position is checked only after
        // OK.
        ASSERT_EQ(game.play("tap Selections/HenSelections/SelectButton\n"
                            "expect active Selections/PopUp/OkButton\n"
                            "expect text Selections/PopUp/NoButton/Text = \"もどる\"\n"
                            "tap Selections/PopUp/OkButton"),
            "");
        // Id 0 stands for the common route, so the former god 2 is no longer the current one.
        EXPECT_EQ(params.GetInt("chara_id"), 0);
        EXPECT_EQ(params.GetInt("last_story_ld"), c.firstStory);
        EXPECT_EQ(params.GetInt("chapter_id"), 0);
        EXPECT_EQ(params.GetInt("love_guage"), 0);
        EXPECT_EQ(params.GetInt("last_love_guage"), 0);
        EXPECT_EQ(params.GetInt("selectHen"), c.page);
        EXPECT_FALSE(params.GetBool("selectHenFlag"));
        EXPECT_FALSE(params.GetBool("selectCharaFlag"));
        // A count of one together with the check of the chosen row shows that the mark has moved:
        // a mark left on the earlier part would make the count 2.
        EXPECT_EQ(chosenCount(game, "PartSentaku", 0, 2), 1);
        EXPECT_TRUE(params.GetBool("PartSentaku[" + std::to_string(c.page) + "].SentakuSumi"));
        EXPECT_EQ(game.play("expect active /Canvas/PlayGame\nexpect inactive /Canvas/Selections"), "");
    }
}

// The counterpart of the part choice: this one moves to a god's route and leaves both affection
// values as they are, where a part choice sets them to 0.
TEST(Selections, GodChoiceStartsTheGodsRouteAndKeepsAffection)
{
    TestGame game(fixtureData(), fixtureScene("three-parts.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto& params = game.params();
    // Only selectCharaFlag makes the screen open as the god choice at the page in selectHen, here
    // page 1.
    params.SetParam("selectCharaFlag", true);
    params.SetParam("selectHen", 1);
    params.SetParam("love_guage", 17);
    params.SetParam("last_love_guage", 16);
    // A mark on another god, so that the checks below can see it being taken away when god 3 is
    // chosen.
    params.SetParam("CharaSentaku[1].SentakuSumi", true);
    open(game);
    // Part 1 pairs god 3 (unlocked) and god 4 (locked).
    EXPECT_EQ(
        game.text("/Canvas/Selections/HenSelections/RightSelectButton/Text"), "ごめんね\n実装を待ってね");
    // The locked god on the right cannot be tapped. The left button opens the pop-up with the
    // god's description, this time as a question with OK and back, and OK starts the game and
    // closes the selection.
    EXPECT_EQ(game.play("expect not-interactable Selections/HenSelections/RightSelectButton\n"
                        "expect text Selections/HenSelections/LeftSelectButton/Text = \"この神を選択\"\n"
                        "tap Selections/HenSelections/LeftSelectButton\n"
                        "expect text Selections/PopUp/Text = \"神3の紹介\"\n"
                        "expect text Selections/PopUp/NoButton/Text = \"もどる\"\n"
                        "tap Selections/PopUp/OkButton\n"
                        "expect active /Canvas/PlayGame\n"
                        "expect inactive /Canvas/Selections"),
        "");
    EXPECT_EQ(params.GetInt("chara_id"), 3);
    // The god's route is entered at story 0 here, whereas taking a god along from the character
    // selection writes story 1.
    EXPECT_EQ(params.GetInt("last_story_ld"), 0);
    EXPECT_EQ(params.GetInt("chapter_id"), 0);
    EXPECT_FALSE(params.GetBool("selectCharaFlag"));
    EXPECT_EQ(params.GetInt("love_guage"), 17);
    EXPECT_EQ(params.GetInt("last_love_guage"), 16);
    // The count starts at row 1 because row 0 is the common route, whose mark is separate from
    // those of the gods. Were it included, the result would be 2.
    EXPECT_EQ(chosenCount(game, "CharaSentaku", 1, 6), 1);
    EXPECT_TRUE(params.GetBool("CharaSentaku[3].SentakuSumi"));
    EXPECT_TRUE(params.GetBool("CharaSentaku[0].SentakuSumi")); // the common route is left alone
}

TEST(Selections, AboutPopUpHasOnlyItsCloseButton)
{
    TestGame game(test::dataDir(), fixtureScene("game-screens.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    game.params().SetParam("selectHenFlag", true);
    open(game);
    // Kept for the check after the loop: reading about a god must not change the current one.
    const auto before = game.params().GetInt("chara_id");
    // God 2 is the right-hand god of page 0 in the game's data set, the page that part mode opens
    // with.
    const auto about = game.params().GetString("CharaSentaku[2].AboutChara");
    // Three rounds, because a handler added at each opening would only show as a count above 1
    // from the second opening on.
    for (int round = 0; round < 3; ++round)
        ASSERT_EQ(game.play("tap Selections/HenSelections/RightSelectButton\n"
                            "expect active Selections/PopUp\n"
                            "expect inactive Selections/PopUp/OkButton\n"
                            "expect text Selections/PopUp/NoButton/Text = \"ふ～ん\"\n"
                            "expect text Selections/PopUp/Text = "
                      + ScriptRunner::quote(about)
                      + "\n"
                        "tap Selections/PopUp/NoButton\n"
                        "expect inactive Selections/PopUp\n"
                        "expect active Selections/HenSelections/SelectButton"),
            "");
    EXPECT_EQ(game.params().GetInt("chara_id"), before);
    // Re-opening the pop-up replaces its close listener instead of adding one.
    EXPECT_EQ(game.find("/Canvas/Selections/PopUp/NoButton")->component<Button>()->onClick.addedCount(), 1u);
}

TEST(Selections, BothFlagsSetReturnsToTheGodChoiceOfTheNewPart)
{
    // A part choice clears only "selectHenFlag"; the story player then opens
    // this screen again at once, while its close is still fading out.
    TestGame game(fixtureData(), fixtureScene("three-parts.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    // With both flags set the part is chosen first, and the screen opens at the page in selectHen
    // instead of page 0.
    game.params().SetParam("selectHenFlag", true);
    game.params().SetParam("selectCharaFlag", true);
    game.params().SetParam("selectHen", 1);
    auto& screen = open(game);
    EXPECT_EQ(shownPage(game), 1);
    ASSERT_EQ(game.play("tap Selections/HenSelections/SelectButton"), "");
    // The button is clicked directly and Open() follows without a frame in between, so the
    // reopening falls into the fade of the close that the click started.
    game.find("/Canvas/Selections/PopUp/OkButton")->component<Button>()->click();
    screen.Open(); // as the story player does when a route flag is still set
    // Long enough for the earlier close to run out. If that close were still to switch the screen
    // off at its end, the check for an active screen would fail here.
    game.frames(30);
    EXPECT_TRUE(game.active("/Canvas/Selections"));
    EXPECT_TRUE(game.params().GetBool("selectCharaFlag"));
    EXPECT_EQ(game.text("/Canvas/Selections/HenSelections/SetumeiText"), kCharaText);
    // Page 1 is the part just chosen, so its two gods are the ones on offer.
    EXPECT_EQ(shownPage(game), 1);
    EXPECT_FALSE(game.active("/Canvas/Selections/HenSelections/SelectButton"));
}

TEST(Selections, BothFlagsSetInTheGameGoFromThePartToTheGodChoice)
{
    // The same with the game's story player, which opens the screen again
    // while its close is still fading out.
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto& params = game.params();
    params.SetParam("selectHenFlag", true);
    params.SetParam("selectCharaFlag", true);
    params.SetParam("selectHen", 0);
    // God 1 is the left-hand god of part 0, and its button reacts only when the god is unlocked.
    params.SetParam("CharaSentaku[1].Kaihou", true);
    params.SetParam("login_ticket", 2);
    // Opening PlayGame with a route flag set leads to the selection. After the part is confirmed,
    // the 30 frames let the fade pass before the script checks that the screen is open again, now
    // as the god choice. Choosing the left god then clears the way to the title of the story, with
    // chara_id 1.
    ASSERT_EQ(game.play(std::string("expect inactive Splash\nopen PlayGame\n"
                                    "expect text Selections/HenSelections/SetumeiText = ")
                  + ScriptRunner::quote(kPartText)
                  + "\n"
                    "tap Selections/HenSelections/SelectButton\n"
                    "tap Selections/PopUp/OkButton\n"
                    "frames 30\n"
                    "expect active /Canvas/Selections\n"
                    "expect text Selections/HenSelections/SetumeiText = "
                  + ScriptRunner::quote(kCharaText)
                  + "\n"
                    "expect inactive Selections/HenSelections/SelectButton\n"
                    "tap Selections/HenSelections/LeftSelectButton\n"
                    "tap Selections/PopUp/OkButton\n"
                    "expect param chara_id = 1\n"
                    "expect inactive /Canvas/Selections\n"
                    "expect active PlayGame/Title"),
        "");
}

TEST(Selections, PageOutsideTheListsIsLoggedAndTheNearestShown)
{
    struct Case {
        const char* scene;
        int selectHen;
        // The page really shown, after a value outside the range has been moved to the nearest
        // end.
        int page;
        const char* logged;
    };
    // On three pages 7 becomes 2 and -1 becomes 0. On the short list 2 would fit the three titles
    // but not the two pages, so page 1 shows; the message looked for there names the list that is
    // too short.
    const Case cases[] = {
        { "three-parts.json", 7, 2, "selectHen 7 is not a page (0 to 2); page 2 is shown" },
        { "three-parts.json", -1, 0, "selectHen -1 is not a page (0 to 2); page 0 is shown" },
        // Only two left pictures for three titles: two pages.
        { "short-list.json", 2, 1, "has 2 entries for 3 part titles" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " selectHen " + std::to_string(c.selectHen));
        TestGame game(fixtureData(), fixtureScene(c.scene));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The god choice takes its page from selectHen; with selectHenFlag alone the value would
        // be ignored and page 0 shown.
        game.params().SetParam("selectCharaFlag", true);
        game.params().SetParam("selectHen", c.selectHen);
        open(game);
        EXPECT_EQ(shownPage(game), c.page);
        // Looks only for a part of the logged message, so the path in front of it does not matter.
        EXPECT_TRUE(game.log().recordedContains(c.logged));
    }
}

// The shortest list sets the number of pages: three titles with two left pictures give two. Going
// on to the third title would need a picture that does not exist.
TEST(Selections, ShortListEndsThePagingAtTheLastFullPage)
{
    TestGame game(fixtureData(), fixtureScene("short-list.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    game.params().SetParam("selectHenFlag", true);
    open(game);
    // Two pages: the right arrow shows on the first and not on the second.
    ASSERT_EQ(game.play("expect active Selections/HenSelections/RightButton\n"
                        "tap Selections/HenSelections/RightButton\n"
                        "expect inactive Selections/HenSelections/RightButton\n"
                        "expect active Selections/HenSelections/LeftChara/CharaImg/Img1"),
        "");
}

TEST(Selections, GamePagesShowTheDataSetsPartsAndGods)
{
    // The titles, names and pictures are laid out in the scene; they must
    // follow the data set when a part or a god is renamed.
    TestGame game(test::dataDir(), fixtureScene("game-screens.json"));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto& params = game.params();
    const std::string hen = "/Canvas/Selections/HenSelections/";
    const int pages = static_cast<int>(game.find(hen + "TitleTexts")->childCount());
    // Fails when a part is added to the scene but not to the data set, or the other way round.
    EXPECT_EQ(pages, params.GetInt("HenCount"));
    for (int n = 0; n < pages; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const std::string row = "PartSentaku[" + std::to_string(n) + "].";
        // Titles, names and pictures are matched by position: child n of every list belongs to
        // page n, so reordering one list in the scene breaks the match. The children are read
        // directly, whether or not their page is showing.
        EXPECT_EQ(game.find(hen + "TitleTexts")->child(n)->component<Text>()->text(),
            params.GetString(row + "HenName"));
        for (auto [side, field] :
            { std::pair { "LeftChara", "CharaIdLeft" }, std::pair { "RightChara", "CharaIdRight" } }) {
            // The part row gives the god's id, which leads to both the name and the picture. For
            // the right side of page 0 the id is 2, so the name comes from CharaSentaku[2] and the
            // picture must be god2.
            const auto id = std::to_string(params.GetInt(row + field));
            EXPECT_EQ(game.find(hen + side + "/CahraNameText")->child(n)->component<Text>()->text(),
                params.GetString("CharaSentaku[" + id + "].CharaName"));
            EXPECT_EQ(
                game.find(hen + side + "/CharaImg")->child(n)->component<Image>()->picture(), "god" + id);
        }
    }
}

} // namespace
} // namespace tovrin::game
