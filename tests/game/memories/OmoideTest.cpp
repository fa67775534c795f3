/*
 * Exercises the memories screen from the stored record text to the start of a replay. Tests write
 * a record list into the "omoide" parameter, open the screen, then tap a character tab, a memory
 * and a chapter. The buttons found on the way are compared by height, caption and whether they can
 * be tapped. The parameter has to be set before the screen opens. Tables of cases build a new game
 * for each row, so no log entry, ticket or open list carries over.
 */
#include "game/memories/Omoide.h"

#include "game/memories/OmoidePlayGame.h"
#include "platform/scene/Button.h"
#include "platform/scene/Text.h"
#include "support/TestGame.h"

#include <cmath>

namespace tovrin::test {
namespace {

using game::Omoide;

// Expected both for an empty parameter and for text that cannot be read. A readable document that
// merely lacks the character keeps the normal message.
const std::string kNoMemories = "思い出が保存されてないよ。";
const std::string kNoTicket = "チケットが足りませんでした。\n広告を見るとチケットが手に入りますぞ……！";

std::string message(const std::string& name)
{
    return name
        + "との思い出だよ。\n章を選択すると物語一覧が表示されるよ。\n物語を読むにはチケットを１枚消費します"
          "。";
}

// A record list as the story player stores it.
std::string records(std::initializer_list<std::pair<int, const char*>> list)
{
    // For { 2, "1" } this writes characterId 2 and storyId "1". The story goes in unescaped, so it
    // must hold no quote or backslash. An empty list still gives a valid document with an empty
    // array.
    std::string out = "{\"omoides\":[";
    bool first = true;
    for (auto [chara, story] : list) {
        // kaihouFlag is false in every record, yet the tests expect these memories to be open to
        // taps: having a record is what unlocks the button.
        out += std::string(first ? "" : ",") + "{\"characterId\":" + std::to_string(chara)
            + ",\"position\":\"\",\"storyId\":\"" + story + "\",\"kaihouFlag\":false}";
        first = false;
    }
    return out + "]}";
}

class OmoideTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs on a
    // game that did not load.
    void SetUp() override
    {
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The boot sequence ends on the start screen; the screens are tried after it.
        ASSERT_EQ(game.play("expect active /Canvas/StartTitle"), "");
    }
    void open(const std::string& omoide)
    {
        // Stored first, because opening the screen is what builds the list from it.
        game.params().SetParam("omoide", omoide);
        omoideScreen()->Open();
        game.frames(1);
    }
    Omoide* omoideScreen() { return game.behaviour<Omoide>("/Canvas/Omoide"); }
    // The active copies below a parent, in scene order, with their world y and caption.
    struct Shown {
        float y;
        std::string caption;
        bool interactable;
        // Compares the floats exactly, which works only because shown() rounds them first.
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown(const std::string& path)
    {
        std::vector<Shown> out;
        for (auto* o : PathQuery::findAll(game.scene(), path)) {
            // A rebuilt list can leave old buttons waiting to be destroyed, and they must not be
            // counted. Testing the whole hierarchy also makes a closed list come out empty.
            if (!o->activeInHierarchy() || o->pendingDestroy())
                continue;
            float y = o->worldPosition().y;
            // Rounded to two places so that small layout errors do not matter: -1.8000001 becomes
            // the same float as -1.8f. Each object found must have a Button and a child named
            // Text, as neither is checked.
            out.push_back({ std::round(y * 100) / 100, o->Find("Text")->component<Text>()->text(),
                o->component<Button>()->interactable() });
        }
        return out;
    }
    std::vector<Shown> memories() { return shown("Content/omoide_Bunnton"); }
    std::vector<Shown> chapters() { return shown("StorySelectButtons/Button"); }
    std::string text(const std::string& path) { return game.find(path)->component<Text>()->text(); }
    // The key is the character's number followed by the story's: "21" is story 1 of character 2.
    std::string title(const std::string& key)
    {
        return game.params().GetString("StoryTitle[" + key + "].title");
    }
    TestGame game;
};

TEST_F(OmoideTest, EachTabListsItsCharactersMemoriesInStoredOrder)
{
    // The records of character 2 are split by one of character 1, so the test sees both the
    // filtering and the order. Character 0 has none and gets the single locked button.
    open(records({ { 2, "1" }, { 1, "2" }, { 2, "4" } }));
    EXPECT_EQ(text("OmoideList/Text"), message(game.params().GetString("CharaSentaku[0].CharaName")));
    EXPECT_EQ(memories(), (std::vector<Shown> { { 0, "未開放", false } }));

    ASSERT_EQ(game.play("tap CharaChangeButtons/Tab2"), "");
    game.frames(1);
    EXPECT_EQ(text("OmoideList/Text"), message(game.params().GetString("CharaSentaku[2].CharaName")));
    // Stories 1 and 4 keep their stored order, the second 1.8 units below the first.
    EXPECT_EQ(memories(), (std::vector<Shown> { { 0, title("21"), true }, { -1.8f, title("24"), true } }));
    EXPECT_EQ(game.play("expect not-interactable CharaChangeButtons/Tab2\n"
                        "expect interactable CharaChangeButtons/Tab0\n"
                        "expect interactable CharaChangeButtons/Tab1"),
        "");

    ASSERT_EQ(game.play("tap CharaChangeButtons/Tab1"), "");
    game.frames(1);
    // One entry, back at the top: the two buttons of the previous tab are gone.
    EXPECT_EQ(memories(), (std::vector<Shown> { { 0, title("12"), true } }));
}

TEST_F(OmoideTest, TheSelectedTabTakesNoSecondTap)
{
    open(records({ { 1, "2" } }));
    ASSERT_EQ(game.play("tap CharaChangeButtons/Tab1"), "");
    // A non-empty result is the wanted one here: the tap must be refused.
    EXPECT_NE(game.play("tap CharaChangeButtons/Tab1"), "");
    game.frames(1);
    // A second build of the list on top of the first would give two entries.
    EXPECT_EQ(memories().size(), 1u);
}

struct UnreadableCase {
    const char* what;
    std::string omoide;
    std::string message; // empty: the character's normal message
    bool logged;
};

TEST_F(OmoideTest, WithoutReadableMemoriesOneLockedButtonShows)
{
    // Three outcomes are told apart. Empty text is normal for a new player and is not logged.
    // Valid data without a record for character 0 keeps the usual message. Malformed data shows
    // the no-memories text and is logged, and a storyId given as a number is enough to reject the
    // whole document.
    const UnreadableCase cases[] = {
        { "empty", "", kNoMemories, false },
        { "no list member", "{}", "", false },
        { "no record of the character", records({ { 2, "0" } }), "", false },
        { "not JSON", "{\"omoides\":[{\"characterId\":0,", kNoMemories, true },
        { "not a record list", "[1,2,3]", kNoMemories, true },
        { "a story number that is no text", "{\"omoides\":[{\"characterId\":0,\"storyId\":3}]}", kNoMemories,
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame fresh;
        ASSERT_EQ(fresh.play("expect active /Canvas/StartTitle"), "");
        fresh.params().SetParam("omoide", c.omoide);
        fresh.behaviour<Omoide>("/Canvas/Omoide")->Open();
        fresh.frames(1);
        // Character 0's name is used because opening the screen selects that tab.
        std::string expected
            = c.message.empty() ? message(fresh.params().GetString("CharaSentaku[0].CharaName")) : c.message;
        EXPECT_EQ(fresh.find("OmoideList/Text")->component<Text>()->text(), expected);
        EXPECT_EQ(fresh.play("expect count Content/omoide_Bunnton = 1\n"
                             "expect text Content/omoide_Bunnton[0]/Text = \"未開放\"\n"
                             "expect not-interactable Content/omoide_Bunnton[0]"),
            "");
        // Compared with the flag in both directions, so a needless log entry for harmless data
        // fails as well.
        EXPECT_EQ(fresh.log().recordedContains("Omoide: the memory records in \"omoide\" cannot be read"),
            c.logged);
        // The stored text is left as it was.
        EXPECT_EQ(fresh.params().GetString("omoide"), c.omoide);
    }
}

TEST_F(OmoideTest, TheChapterListHasOneButtonPerChapterAndACloseButton)
{
    // The key 00 is character 0, story 0. Its three chapters make four buttons, the last one
    // closing the list; the second story has no chapters and keeps only that button.
    game.params().SetParam("StoryTitle[00].chapterCount", 3);
    game.params().SetParam("StoryTitle[01].chapterCount", 0);
    open(records({ { 0, "0" }, { 0, "1" } }));
    ASSERT_EQ(game.play("tap Content/omoide_Bunnton[0]\nexpect active Omoide/StorySelect"), "");
    game.frames(1);
    EXPECT_EQ(text("StorySelect/TitleText"),
        game.params().GetString("CharaSentaku[0].CharaName") + "ルート\n" + title("00"));
    // The buttons start at 4.96 and go down by 1.5 each, so the fourth is at 0.46.
    EXPECT_EQ(chapters(),
        (std::vector<Shown> { { 4.96f, "1話", true }, { 3.46f, "2話", true }, { 1.96f, "3話", true },
            { 0.46f, "閉じる", true } }));

    // Buttons count from 0, so the close button's index equals the chapter count, here 3.
    ASSERT_EQ(game.play("tap StorySelectButtons/Button[3]\nexpect inactive Omoide/StorySelect"), "");
    ASSERT_EQ(game.play("tap Content/omoide_Bunnton[1]"), "");
    game.frames(1);
    EXPECT_EQ(chapters(), (std::vector<Shown> { { 4.96f, "閉じる", true } }));
}

TEST_F(OmoideTest, AStoryIdWithASuffixIsTitledAndReadAsItsStoryNumber)
{
    game.params().SetParam("login_ticket", 1);
    // Only the part before the underscore counts: "5_x" becomes 5, which gives the title key 15
    // and the label prefix 1_5.
    open(records({ { 1, "5_x" } }));
    ASSERT_EQ(game.play("tap CharaChangeButtons/Tab1"), "");
    game.frames(1);
    EXPECT_EQ(memories(), (std::vector<Shown> { { 0, title("15"), true } }));
    // The title holds a line break, so it is quoted to pass as one argument of the script.
    // Button[1] is the second chapter, hence the ending -2 in the label.
    EXPECT_EQ(game.play("tap Content/omoide_Bunnton[0]\n"
                        "expect text StorySelect/TitleText = "
                  + ScriptRunner::quote(
                      game.params().GetString("CharaSentaku[1].CharaName") + "ルート\n" + title("15"))
                  + "\ntap StorySelectButtons/Button[1]\n"
                    "expect scenario label \"1_5-2\""),
        "");
}

// Ticket counts before and after the tap; replay tells whether the chapter may start.
struct TicketCase {
    int login, stock;
    int loginAfter, stockAfter;
    bool replay;
};

TEST_F(OmoideTest, AChapterTakesALoginTicketBeforeAStockTicket)
{
    // The second row settles the order: with 1 login and 3 stock tickets the result is 0 and 3.
    // Stock is touched only when login is at 0, and with both at 0 neither goes negative.
    const TicketCase cases[] = {
        { 2, 0, 1, 0, true },
        { 1, 3, 0, 3, true },
        { 0, 2, 0, 1, true },
        { 0, 0, 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("login " + std::to_string(c.login) + ", stock " + std::to_string(c.stock));
        TestGame fresh;
        ASSERT_EQ(fresh.play("expect active /Canvas/StartTitle"), "");
        fresh.params().SetParam("login_ticket", c.login);
        fresh.params().SetParam("story_stock", c.stock);
        fresh.params().SetParam("omoide", records({ { 0, "1" } }));
        fresh.behaviour<Omoide>("/Canvas/Omoide")->Open();
        fresh.frames(1);
        // Character 0, story 1 and the second button together give the label 0_1-2 expected below.
        ASSERT_EQ(fresh.play("tap Content/omoide_Bunnton[0]\ntap StorySelectButtons/Button[1]"), "");
        EXPECT_EQ(fresh.params().GetInt("login_ticket"), c.loginAfter);
        EXPECT_EQ(fresh.params().GetInt("story_stock"), c.stockAfter);
        if (c.replay) {
            EXPECT_EQ(fresh.play("expect scenario running\n"
                                 "expect scenario label \"0_1-2\"\n"
                                 "expect active /Canvas/OmoidePlayGame\n"
                                 "expect inactive /Canvas/Omoide"),
                "");
        } else {
            // Without a ticket the chapter list closes and the memories stay open, with the
            // refusal in place of the usual message.
            EXPECT_EQ(fresh.play("expect scenario ended\n"
                                 "expect inactive Omoide/StorySelect\n"
                                 "expect inactive /Canvas/OmoidePlayGame\n"
                                 "expect text OmoideList/Text = "
                          + ScriptRunner::quote(kNoTicket)),
                "");
            Color red = fresh.find("OmoideList/Text")->component<Text>()->color();
            EXPECT_EQ(red, (Color { 255, 0, 0, 255 }));
            // The red message stays until a tab is chosen again.
            ASSERT_EQ(fresh.play("tap CharaChangeButtons/Tab1"), "");
            // Choosing a tab must reset the colour too, or the normal message would appear in red.
            EXPECT_EQ(
                fresh.find("OmoideList/Text")->component<Text>()->color(), (Color { 236, 128, 210, 255 }));
        }
    }
}

TEST_F(OmoideTest, ReopeningSelectsCharacterZeroWithTheLastChapterListStillOpen)
{
    open(records({ { 0, "0" }, { 2, "3" } }));
    // Leaves the chapter list of character 2 open, so the close below happens with it still
    // showing.
    ASSERT_EQ(game.play("tap CharaChangeButtons/Tab2\ntap Content/omoide_Bunnton[0]"), "");
    omoideScreen()->Close();
    ASSERT_EQ(game.play("expect inactive /Canvas/Omoide"), "");
    omoideScreen()->Open();
    game.frames(1);
    // The tab goes back to character 0 on opening, but the chapter list keeps its own active state
    // and lies over the memories of another character.
    EXPECT_EQ(game.play("expect not-interactable CharaChangeButtons/Tab0\n"
                        "expect interactable CharaChangeButtons/Tab2\n"
                        "expect active Omoide/StorySelect"),
        "");
    EXPECT_EQ(memories(), (std::vector<Shown> { { 0, title("00"), true } }));
    // The list's close button returns to the story's own character.
    std::string closeButton = "StorySelectButtons/Button[" + std::to_string(chapters().size() - 1) + "]";
    // The last button is the close button, so its index is found from the number shown and does
    // not depend on the story's chapter count.
    ASSERT_EQ(game.play("tap " + closeButton), "");
    game.frames(1);
    EXPECT_EQ(game.play("expect not-interactable CharaChangeButtons/Tab2"), "");
    // Key 23: story 3 of character 2, the one whose chapter list was just closed.
    EXPECT_EQ(memories(), (std::vector<Shown> { { 0, title("23"), true } }));
}

TEST_F(OmoideTest, AChapterWhoseScenarioEndsAtOnceLeavesTheScreenOpen)
{
    // No scenario has this label: the engine ends it at once, and the replay
    // opens the memories again inside the tap.
    game.params().SetParam("StoryTitle[02].chapterCount", 1);
    // One ticket, just enough for the tap to reach the replay and not the refusal.
    game.params().SetParam("login_ticket", 1);
    game.scenario().setLibrary({});
    open(records({ { 0, "2" } }));
    ASSERT_EQ(game.play("tap Content/omoide_Bunnton[0]\ntap StorySelectButtons/Button[0]"), "");
    // Long enough for a closing fade to finish. If the tap went on to close the screen after the
    // replay had reopened it, the screen would be gone by now.
    game.frames(60);
    // The ticket is spent although the scenario had nothing to play.
    EXPECT_EQ(game.params().GetInt("login_ticket"), 0);
    EXPECT_TRUE(game.find("/Canvas/Omoide")->activeSelf());
    EXPECT_FALSE(omoideScreen()->isClosing());
    EXPECT_FALSE(game.find("/Canvas/OmoidePlayGame")->activeSelf());
    // Opening again inside the tap must leave one entry for the one record, not a doubled list.
    EXPECT_EQ(
        game.play("expect not-interactable CharaChangeButtons/Tab0\nexpect count Content/omoide_Bunnton = 1"),
        "");
}

TEST(OmoideStoryPart, IsTheTextBeforeTheFirstUnderscore)
{
    EXPECT_EQ(Omoide::storyPart("12"), "12");
    EXPECT_EQ(Omoide::storyPart("5_x"), "5");
    // Cut at the first underscore: a cut at the last one would give "5_x".
    EXPECT_EQ(Omoide::storyPart("5_x_y"), "5");
    EXPECT_EQ(Omoide::storyPart(""), "");
}

} // namespace
} // namespace tovrin::test
