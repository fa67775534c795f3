/*
 * Plays reading turns through the loaded game and checks what they show and store. Most tests set
 * a stored position (route, last story, last chapter), start a turn, and then run small scripts of
 * taps, waits and expectations whose result is empty when all went well. The parameters tie the
 * steps together: a turn reads position, tickets and flags from them, and a chapter read to its
 * end stores the new position and takes a ticket. The last two tests load a plain TestGame and
 * check whether texts and buttons fit the screen.
 */
#include "StoryFixture.h"
#include "platform/scenario/ScenarioLibrary.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Image.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"

namespace tovrin::test {
namespace {

using game::PlayGame;

TEST(PlayGame, FixtureLoads)
{
    StoryFixture f;
    // If the fixture's data does not load, the load errors are printed here, which explains
    // failures in the tests that build on it.
    ASSERT_TRUE(f.game->loaded()) << f.game->loadErrors();
}

// The chapter prepared from a stored position, with the chapter line of the
// story it belongs to.
TEST(PlayGame, PreparesTheNextChapterOfTheStoredPosition)
{
    // The chapter is the last one read, 0 for none. The label is built as route_story-chapter, so
    // "1_2-5" is chapter 5 of story 2 on route 1.
    struct Case {
        const char* name;
        int route, story, chapter;
        const char* label;
        const char* chapterLine;
    };
    // The prepared chapter is one past the stored one: 4 of 5 leads to chapter 5. A stored 5, or a
    // 7 beyond the count, leads to the first of the four chapters of story 3. The last two rows
    // start inside the ending story, so no ending is asked for even though selectedEndingFlag is
    // not set here.
    const Case cases[] = {
        { "nothing read yet", 1, 2, 0, "1_2-1", "第 1 話(全5話)" },
        { "within the story", 1, 2, 4, "1_2-5", "第 5 話(全5話)" },
        { "story read to its end goes on (NextFlag)", 1, 2, 5, "1_3-1", "第 1 話(全4話)" },
        { "stored chapter past a shortened story", 1, 2, 7, "1_3-1", "第 1 話(全4話)" },
        { "a later chapter of an ending story plays on", 1, 9, 1, "1_9-2", "第 2 話(全2話)" },
        { "an ending chosen earlier, no ticket then", 1, 9, 0, "1_9-1", "第 1 話(全2話)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoryFixture f;
        f.position(c.route, c.story, c.chapter);
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_TRUE(f.active("PlayGame/Title"));
        EXPECT_EQ(f.text("PlayGame/Title/Text"), c.chapterLine);
        EXPECT_EQ(f.text("PlayGame/Title/Header"), "第一部\nカガリ\nルート");
        EXPECT_FALSE(f.active("StorySiren"));
        // Nothing of the position is stored before the chapter has been read.
        EXPECT_EQ(f.params().GetInt("chapter_id"), c.chapter);
        EXPECT_EQ(f.params().GetInt("last_story_ld"), c.story);
        // Comes last because it starts the chapter, while the checks above are about the state
        // before that.
        EXPECT_EQ(f.startButtonPlays(), c.label);
    }
}

TEST(PlayGame, TheStartButtonComesASecondLaterAndPlaysTheChapter)
{
    StoryFixture f;
    f.position(1, 2, 0);
    ASSERT_EQ(f.startTurn(), "");
    EXPECT_FALSE(f.active("PlayGame/Title/Button"));
    // The two waits close in on one second: after 0.9 the button is still hidden, after 1.1 it is
    // there. Tapping it swaps the title for the playing chapter and brings up the skip and auto
    // toggles.
    EXPECT_EQ(f.game->play("wait 0.9\nexpect inactive PlayGame/Title/Button\nwait 0.2\n"
                           "expect active PlayGame/Title/Button\ntap PlayGame/Title/Button\n"
                           "expect scenario label \"1_2-1\"\nexpect inactive PlayGame/Title\n"
                           "expect active PlayGame/CheckSkip\nexpect active PlayGame/CheckAuto"),
        "");
}

// The end of a stretch of the route: the choice it asks for and what it unlocks.
TEST(PlayGame, RouteChoiceAtTheEndOfAStory)
{
    // The story flags are written to the StoryTitle row before the turn; henFlag and charaFlag are
    // the pending choices the turn must leave behind.
    struct Case {
        const char* name;
        bool storyHen, storyChara;
        bool henFlag, charaFlag;
    };
    const Case cases[] = {
        { "a god must be chosen", false, true, false, true },
        { "a part must be chosen", true, false, true, false },
        { "both: the part comes first", true, true, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoryFixture f;
        // With NextFlag left on, the turn would go on to story 3 and ask for nothing.
        f.params().SetParam("StoryTitle[12].NextFlag", false);
        f.params().SetParam("StoryTitle[12].selectHenFlag", c.storyHen);
        f.params().SetParam("StoryTitle[12].selectCharaFlag", c.storyChara);
        f.params().SetParam("login_ticket", 3);
        f.position(1, 2, 5);
        ASSERT_EQ(f.startTurn(), "");
        // In the third row the story asks for both choices, yet only the part choice is left
        // pending, so one choice is open at a time.
        EXPECT_EQ(f.params().GetBool("selectHenFlag"), c.henFlag);
        EXPECT_EQ(f.params().GetBool("selectCharaFlag"), c.charaFlag);
        // kaihouHen "2,3", kaihouChara "0,4".
        EXPECT_TRUE(f.params().GetBool("PartSentaku[2].Kaihou"));
        // Parts and gods are unlocked in all three rows, also in those where the story asks for
        // just one kind of choice.
        EXPECT_TRUE(f.params().GetBool("PartSentaku[3].Kaihou"));
        EXPECT_FALSE(f.params().GetBool("PartSentaku[1].Kaihou"));
        EXPECT_TRUE(f.params().GetBool("CharaSentaku[4].Kaihou"));
        EXPECT_FALSE(f.params().GetBool("CharaSentaku[0].Kaihou")); // "0" is skipped
        EXPECT_FALSE(f.params().GetBool("CharaSentaku[2].Kaihou"));
        EXPECT_TRUE(f.active("Selections"));
        EXPECT_FALSE(f.active("PlayGame"));
        EXPECT_FALSE(f.active("StoryEnd"));
        // Reaching a choice costs no ticket and leaves the position at the finished chapter.
        EXPECT_EQ(f.params().GetInt("login_ticket"), 3);
        EXPECT_EQ(f.params().GetInt("last_story_ld"), 2);
        EXPECT_EQ(f.params().GetInt("chapter_id"), 5);
    }
}

// Either flag alone is enough, and it wins over the position: story 2 has unread chapters here,
// but none is prepared.
TEST(PlayGame, APendingRouteChoiceOpensTheRouteSelectionAtOnce)
{
    for (const char* flag : { "selectHenFlag", "selectCharaFlag" }) {
        SCOPED_TRACE(flag);
        StoryFixture f;
        f.params().SetParam(flag, true);
        f.position(1, 2, 0);
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_TRUE(f.active("Selections"));
        EXPECT_FALSE(f.active("PlayGame"));
        // No routine may be left running, as it could bring up the title or its button later over
        // the route selection.
        EXPECT_EQ(f.player().routineCount(), 0u);
        EXPECT_EQ(f.startButtonPlays(), "");
    }
}

// A story that asks for no choice and does not go on ends its route; the
// turn ends on the story end screen instead of preparing the same end again.
TEST(PlayGame, TheEndOfARouteEndsTheTurnOnTheStoryEndScreen)
{
    StoryFixture f;
    // Chapter 2 is the last of story 9, and story 9 leads nowhere.
    f.position(1, 9, 2);
    // Tickets are at hand, so the end screen can only come from the end of the route; the count
    // must still be 2 afterwards.
    f.params().SetParam("login_ticket", 2);
    ASSERT_EQ(f.startTurn(), "");
    // There is nothing further to read, so the button for the next chapter is hidden and only the
    // way to the title is offered.
    EXPECT_EQ(f.game->play("frames 2\nexpect active StoryEnd\nexpect inactive PlayGame\n"
                           "expect inactive StoryEnd/ToNextButton\nexpect active StoryEnd/ToTitleButton"),
        "");
    // The expected texts use the constants of StoryEnd, so this test follows a change in their
    // wording.
    EXPECT_EQ(f.text("StoryEnd/Title/Text"), std::string("カガリ") + game::StoryEnd::routeFinishedTitle);
    EXPECT_EQ(f.text("StoryEnd/kekkaArea/Text"), game::StoryEnd::routeFinishedText);
    EXPECT_FALSE(f.active("Selections"));
    EXPECT_EQ(f.params().GetInt("login_ticket"), 2);
    EXPECT_EQ(f.params().GetInt("chapter_id"), 2);
    // The way home.
    EXPECT_EQ(
        f.game->play("tap StoryEnd/ToTitleButton\nexpect active TitleView\nexpect inactive StoryEnd"), "");
}

TEST(PlayGame, EnteringAnEndingStoryAsksForTheEnding)
{
    {
        SCOPED_TRACE("no ending chosen");
        StoryFixture f;
        // Chapter 2 is the last of story 8, so the next step crosses into the ending story 9 and
        // no chapter may be prepared before the choice.
        f.position(1, 8, 2);
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_TRUE(f.active("StorySiren"));
        EXPECT_FALSE(f.active("PlayGame"));
        EXPECT_EQ(f.startButtonPlays(), "");
    }
    {
        SCOPED_TRACE("the ending chosen (as the ending choice writes it)");
        StoryFixture f;
        // The position is already in story 9 with nothing read, so this turn starts inside the
        // ending story and does not cross into it.
        f.position(1, 9, 0);
        f.params().SetParam("selectedEndingFlag", true);
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_FALSE(f.active("StorySiren"));
        EXPECT_EQ(f.startButtonPlays(), "1_9-1");
        ASSERT_EQ(f.game->play("scenario end"), "");
        // The choice is used up by the time the chapter has ended, and the position now says that
        // chapter 1 of story 9 has been read.
        EXPECT_FALSE(f.params().GetBool("selectedEndingFlag"));
        EXPECT_EQ(f.params().GetInt("chapter_id"), 1);
        // Its second chapter follows without a new choice.
        ASSERT_EQ(f.game->play("frames 2\ntap StoryEnd/ToNextButton"), "");
        EXPECT_FALSE(f.active("StorySiren"));
        EXPECT_EQ(f.startButtonPlays(), "1_9-2");
    }
}

// issetTicket and the ticket taken after the chapter, over ticket counts.
TEST(PlayGame, TicketsAreCheckedBeforeAndTakenAfterTheChapter)
{
    // login and stock are the two ticket counts, and consent (story_stockFlag) is the player's
    // agreement to spend a stock ticket. prepared tells whether the turn offers a chapter.
    struct Case {
        const char* name;
        int login, stock;
        bool consent;
        bool prepared;
        int loginAfter, stockAfter;
    };
    // Login tickets go first: 2 and 3 become 1 and 3. The stock is touched only with no login
    // ticket left and the consent given: 0 and 3 become 0 and 2. Consent alone opens nothing when
    // both counts are 0.
    const Case cases[] = {
        { "login ticket used first", 2, 3, false, true, 1, 3 },
        { "login ticket, consent kept for later", 1, 3, true, true, 0, 3 },
        { "stock without consent: no chapter", 0, 3, false, false, 0, 3 },
        { "stock with consent", 0, 3, true, true, 0, 2 },
        { "nothing left", 0, 0, true, false, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoryFixture f;
        f.position(1, 2, 0);
        f.params().SetParam("login_ticket", c.login);
        f.params().SetParam("story_stock", c.stock);
        f.params().SetParam("story_stockFlag", c.consent);
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_EQ(f.active("PlayGame/Title"), c.prepared);
        // A refused turn shows the story end screen and changes neither position nor consent.
        // There is no chapter to read, so the row ends here.
        if (!c.prepared) {
            EXPECT_TRUE(f.active("StoryEnd"));
            EXPECT_FALSE(f.active("PlayGame"));
            EXPECT_EQ(f.params().GetInt("chapter_id"), 0);
            EXPECT_EQ(f.params().GetBool("story_stockFlag"), c.consent);
            continue;
        }
        // A consent is used up at once, and only when a stock ticket is needed.
        EXPECT_EQ(f.params().GetBool("story_stockFlag"), c.consent && c.login == 0 ? false : c.consent);
        ASSERT_EQ(f.readChapter(), "");
        // Checked after reading, because the ticket is taken when the chapter ends and not when it
        // is prepared.
        EXPECT_EQ(f.params().GetInt("login_ticket"), c.loginAfter);
        EXPECT_EQ(f.params().GetInt("story_stock"), c.stockAfter);
        EXPECT_EQ(f.params().GetInt("chapter_id"), 1);
        EXPECT_TRUE(f.params().GetBool("storyEndFlag") || f.active("StoryEnd"));
        EXPECT_TRUE(f.active("StoryEnd"));
    }
}

TEST(PlayGame, TheTicketTakenIsTheOneThereWhenTheChapterEnds)
{
    StoryFixture f;
    f.position(1, 2, 0);
    f.params().SetParam("login_ticket", 0);
    f.params().SetParam("story_stock", 1);
    // With no login ticket, the turn is let in on the stock ticket and this consent.
    f.params().SetParam("story_stockFlag", true);
    ASSERT_EQ(f.startTurn(), "");
    ASSERT_EQ(f.game->play("wait 1.1\ntap PlayGame/Title/Button\nexpect scenario running"), "");
    // A login ticket arrives while reading (the daily refill): it is used first.
    f.params().SetParam("login_ticket", 1);
    ASSERT_EQ(f.game->play("scenario end\nexpect active StoryEnd"), "");
    // The kind of ticket is settled at the end of the chapter: the login ticket goes from 1 to 0,
    // and the stock ticket that opened the turn stays.
    EXPECT_EQ(f.params().GetInt("login_ticket"), 0);
    EXPECT_EQ(f.params().GetInt("story_stock"), 1);
    // The stock spent elsewhere meanwhile: no count goes below 0.
    ASSERT_EQ(f.game->play("frames 30"), "");
    // The story end screen of the first turn is still open and has to go before the second one
    // starts.
    f.game->find("/Canvas/StoryEnd")->SetActive(false);
    // The first turn used up the consent, and only a stock ticket is left, so it must be given
    // again for the chapter to open.
    f.params().SetParam("story_stockFlag", true);
    ASSERT_EQ(f.startTurn(), "");
    ASSERT_EQ(f.game->play("wait 1.1\ntap PlayGame/Title/Button\nexpect scenario running"), "");
    // Both counts are now 0 while the chapter is running. It still ends normally, and there is
    // nothing to take.
    f.params().SetParam("story_stock", 0);
    ASSERT_EQ(f.game->play("scenario end\nexpect active StoryEnd"), "");
    EXPECT_EQ(f.params().GetInt("story_stock"), 0);
    EXPECT_EQ(f.params().GetInt("login_ticket"), 0);
}

TEST(PlayGame, TheStoryMapShowsThePartsStoriesWithTheCurrentOneInPink)
{
    StoryFixture f;
    f.position(1, 2, 0);
    ASSERT_EQ(f.startTurn(), "");
    auto entries = f.storyMap();
    // An ASSERT, because the loop below indexes four entries.
    ASSERT_EQ(entries.size(), 4u);
    const char* titles[] = { "一の話", "二の話", "三の話", "四の話" };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* entry = entries[i];
        EXPECT_TRUE(entry->activeInHierarchy());
        EXPECT_EQ(entry->parent(), f.game->find("PlayGame/Title/StoryMap"));
        // Entries run downwards from 3 in steps of 0.5: 3, 2.5, 2, 1.5.
        EXPECT_FLOAT_EQ(entry->worldPosition().y, 3 - 0.5f * i);
        EXPECT_FLOAT_EQ(entry->worldPosition().x, 0);
        EXPECT_EQ(entry->Find("Text")->component<Text>()->text(), titles[i]);
        // Index 2 is the entry of story 2, the stored position; the others are grey.
        Color expected = i == 2 ? Color { 238, 135, 180, 255 } : Color { 77, 77, 77, 255 };
        EXPECT_EQ(entry->component<Image>()->color(), expected);
    }
    // The next turn shows a fresh map, not one added to the last.
    ASSERT_EQ(f.readChapter(), "");
    // The map is emptied when the chapter has been read. Entries left behind would make the next
    // turn count 8 instead of 4.
    EXPECT_TRUE(f.storyMap().empty());
    ASSERT_EQ(f.game->play("frames 2\ntap StoryEnd/ToNextButton\nframes 1\n"
                           "expect count PlayGame/Title/StoryMap/StoryTitleImage = 4"),
        "");
}

TEST(PlayGame, TheLastChapterOfAMarkedStoryMakesOneMemoryRecord)
{
    StoryFixture f;
    // Four chapters are read to their end below and each takes a ticket, so five are enough to
    // keep a turn from being refused.
    f.params().SetParam("login_ticket", 5);
    // Not the last chapter: no record.
    f.position(1, 3, 2);
    ASSERT_EQ(f.startTurn(), "");
    // Story 3 has four chapters, so this is the last but one.
    ASSERT_EQ(f.startButtonPlays(), "1_3-3");
    ASSERT_EQ(f.game->play("scenario end"), "");
    EXPECT_EQ(f.params().GetString("omoide"), "");

    const std::string one
        = R"({"omoides":[{"characterId":1,"position":"","storyId":"3","kaihouFlag":false}]})";
    // The second pass sets the position back and reads the last chapter again. The list must stay
    // the same text, with neither a second record nor a changed one.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first reading" : "read again after a restart of the story");
        // Each pass begins with the story end screen of the chapter before it still open. The 30
        // frames give it time to close before the next turn.
        ASSERT_EQ(
            f.game->play("frames 2\ntap StoryEnd/ToTitleButton\nframes 30\nexpect inactive StoryEnd"), "");
        f.position(1, 3, 3);
        ASSERT_EQ(f.startTurn(), "");
        ASSERT_EQ(f.startButtonPlays(), "1_3-4");
        ASSERT_EQ(f.game->play("scenario end"), "");
        EXPECT_EQ(f.params().GetString("omoide"), one);
        EXPECT_EQ(f.params().GetInt("chapter_id"), 4);
    }
    // A story not marked for memories makes none.
    ASSERT_EQ(f.game->play("frames 2\ntap StoryEnd/ToTitleButton\nframes 30"), "");
    f.position(1, 1, 0);
    ASSERT_EQ(f.startTurn(), "");
    ASSERT_EQ(f.startButtonPlays(), "1_1-1");
    ASSERT_EQ(f.game->play("scenario end"), "");
    // Still the record of story 3 alone: the unmarked story neither added to the list nor rewrote
    // it.
    EXPECT_EQ(f.params().GetString("omoide"), one);
}

TEST(PlayGame, ClosingWhileReadingTakesNothingAndPutsBackWhatTheChapterChanged)
{
    // Both ways of breaking off a chapter must leave the same state, whether the player is told to
    // close or its object is merely switched off.
    for (bool viaClose : { true, false }) {
        SCOPED_TRACE(viaClose ? "Close(), as the footer calls it" : "the object switched off");
        StoryFixture f;
        f.params().SetParam("login_ticket", 2);
        f.params().SetParam("story_stock", 1);
        f.params().SetParam("love_guage", 4);
        // Chapter 5, the last of story 2, is broken off, so a position stored too early would
        // show.
        f.position(1, 2, 4);
        ASSERT_EQ(f.startTurn(), "");
        ASSERT_EQ(
            f.game->play("wait 1.1\ntap PlayGame/Title/Button\nexpect scenario label \"1_2-5\"\nframes 5"),
            "");
        // The chapter's first lines raised affection and food before its page.
        ASSERT_EQ(f.params().GetInt("love_guage"), 7);
        // The chapter has raised love_guage from 4 to 7 and food from 5 to 6. Without this check,
        // the values compared after closing might never have changed.
        ASSERT_EQ(f.params().GetInt("food"), 6);

        if (viaClose)
            f.player().Close();
        else
            f.game->find("/Canvas/PlayGame")->SetActive(false); // a screen switching the player off
        ASSERT_EQ(f.game->play(
                      "frames 2\nexpect scenario ended\nexpect inactive PlayGame\nexpect inactive StoryEnd"),
            "");
        // A ticket is the price of a chapter read to its end, so both counts and the position stay
        // as they were before the turn.
        EXPECT_EQ(f.params().GetInt("login_ticket"), 2);
        EXPECT_EQ(f.params().GetInt("story_stock"), 1);
        EXPECT_EQ(f.params().GetInt("last_story_ld"), 2);
        EXPECT_EQ(f.params().GetInt("chapter_id"), 4);
        // The chapter's own changes are undone: 7 goes back to 4 and 6 back to 5. Otherwise
        // reading the chapter again would add them twice.
        EXPECT_EQ(f.params().GetInt("love_guage"), 4);
        EXPECT_EQ(f.params().GetInt("food"), 5);
        EXPECT_FALSE(f.params().GetBool("storyEndFlag"));
        EXPECT_TRUE(f.storyMap().empty());

        EXPECT_FALSE(f.game->scenario().skipMode());
        // The same chapter is offered again.
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_EQ(f.startButtonPlays(), "1_2-5");
    }
}

TEST(PlayGame, SkipAndAutoAreResetAtEachTurnAndFollowTheirToggles)
{
    StoryFixture f;
    f.position(1, 2, 0);
    ASSERT_EQ(f.startTurn(), "");
    // The toggles are tapped after the start button because they appear once the chapter plays.
    ASSERT_EQ(
        f.game->play("wait 1.1\ntap PlayGame/Title/Button\ntap PlayGame/CheckSkip\ntap PlayGame/CheckAuto"),
        "");
    EXPECT_TRUE(f.game->scenario().skipMode());
    EXPECT_TRUE(f.game->scenario().autoPage());
    f.player().Close();
    EXPECT_FALSE(f.game->scenario().skipMode());
    EXPECT_TRUE(f.game->scenario().autoPage()); // Close() leaves the automatic page switch
    ASSERT_EQ(f.startTurn(), "");
    // The new turn switches the automatic page off, and the toggle goes with it, so what the
    // screen shows and what the scenario does agree.
    EXPECT_FALSE(f.game->scenario().autoPage());
    EXPECT_FALSE(f.game->find("PlayGame/CheckAuto")->component<Toggle>()->isOn());
}

// The two-in-one panel is offered when a route has been read to its end; it
// closes the story end screen and prepares the bonus route.
TEST(PlayGame, TheTwoInOnePanelPreparesTheBonusRoute)
{
    StoryFixture f;
    f.position(1, 9, 2);
    // The bonus route needs a ticket like any other chapter; the next test shows the panel without
    // one.
    f.params().SetParam("login_ticket", 2);
    ASSERT_EQ(f.startTurn(), "");
    ASSERT_EQ(f.game->play("frames 2\nexpect active StoryEnd/Characters/CharaSentaku_twoIsOne\n"
                           "tap CharaSentaku_twoIsOne/TwoIsOneButton"),
        "");
    // The panel writes a fresh position, story 1 of route 12 with nothing read, and the turn
    // prepares chapter 1 from it.
    EXPECT_EQ(f.params().GetInt("chara_id"), 12);
    EXPECT_EQ(f.params().GetInt("last_story_ld"), 1);
    EXPECT_EQ(f.params().GetInt("chapter_id"), 0);
    EXPECT_FALSE(f.game->find("CharaSentaku_twoIsOne")->activeSelf());
    EXPECT_EQ(f.text("PlayGame/Title/Header"), "第二部\nヨイとコダマ\nルート");
    EXPECT_EQ(f.text("PlayGame/Title/Text"), "第 1 話(全2話)");
    // The end screen is checked after the wait, when the start button has come up. The label
    // "12_1-1" carries the two-digit route, and this route shows no story map entries.
    ASSERT_EQ(
        f.game->play(
            "wait 1.1\nexpect inactive StoryEnd\ntap PlayGame/Title/Button\n"
            "expect scenario label \"12_1-1\"\nexpect count PlayGame/Title/StoryMap/StoryTitleImage = 0"),
        "");
}

TEST(PlayGame, TheTwoInOnePanelWithoutATicketShowsTheTicketState)
{
    StoryFixture f;
    f.position(1, 9, 2);
    // The end of the route is shown without a ticket, so the panel can still be tapped; the
    // missing ticket shows only when the bonus chapter is to be prepared.
    f.params().SetParam("login_ticket", 0);
    f.params().SetParam("story_stock", 0);
    ASSERT_EQ(f.startTurn(), "");
    ASSERT_EQ(f.game->play("frames 2\ntap CharaSentaku_twoIsOne/TwoIsOneButton\nframes 30"), "");
    EXPECT_TRUE(f.active("StoryEnd"));
    EXPECT_FALSE(f.active("PlayGame"));
    EXPECT_EQ(f.text("StoryEnd/Title/Text"), "チケットがないよ");
    EXPECT_FALSE(f.active("StoryEnd/Characters"));
    // The route has been switched although no chapter could be prepared, so the stored position
    // already points to the bonus route.
    EXPECT_EQ(f.params().GetInt("chara_id"), 12);
}

TEST(PlayGame, TheTwoInOneHandlerStartsAnInactivePlayer)
{
    StoryFixture f;
    // Any other position will do here, as long as it differs from the bonus route's: all three
    // values must be overwritten.
    f.position(1, 2, 3);
    auto* characters = f.game->behaviour<game::Characters>("/Canvas/StoryEnd/Characters");
    ASSERT_NE(characters, nullptr);
    // No turn has been started, so the player is inactive and the handler has to bring it up
    // itself. The frame that follows lets it prepare the chapter.
    characters->TwoIsOneStartButtonFromHuujinRaijin();
    ASSERT_EQ(f.game->play("frames 1"), "");
    EXPECT_EQ(f.params().GetInt("chara_id"), 12);
    EXPECT_EQ(f.params().GetInt("last_story_ld"), 1);
    EXPECT_EQ(f.params().GetInt("chapter_id"), 0);
    EXPECT_TRUE(f.active("PlayGame/Title"));
    EXPECT_EQ(f.startButtonPlays(), "12_1-1");
}

// The scenario view lies below the skip and auto buttons and the footer: its
// backlog must keep its close button and its latest lines clear of them, and
// its buttons must be reachable by a tap.
TEST(PlayGameScreen, TheBacklogIsReadAndClosedClearOfTheFooterAndTheToggles)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    // Both flags are turned off so that the taps below lead from the title view into a chapter.
    game.params().SetParam("tutorialStoryFlag", false);
    game.params().SetParam("new", false);
    // The wait after StartGame is 1.2 because the start button comes a second after the turn has
    // begun.
    std::string script = "expect active StartTitle/StartButton\nexpect inactive /Canvas/LoadWaitView\n"
                         "tap StartTitle/StartButton\nwait 1\n"
                         "tap TitleView/StartGame\nwait 1.2\ntap PlayGame/Title/Button\nwait 1\n";
    // Forty taps move the chapter on far enough for the backlog to outgrow its window, which the
    // checks on scrolling below depend on.
    for (int i = 0; i < 20; ++i)
        script += "tap ScenarioView/TapArea\nwait 0.1\ntap ScenarioView/TapArea\nwait 0.3\n";
    ASSERT_EQ(game.play(script + "expect scenario running"), "");
    // Gives the path of whatever a tap on the middle of the object would hit. Something lying over
    // the button shows up as a different path, which asking the button itself would not reveal.
    auto tapAt = [&](const char* path) {
        Rect r = game.find(path)->worldRect();
        HitResult hit = HitTest::at(game.scene(), { r.x + r.width / 2, r.y + r.height / 2 });
        return hit.target ? hit.target->path() : std::string("nothing");
    };
    EXPECT_EQ(tapAt("ScenarioView/BacklogButton"), "/Canvas/ScenarioView/BacklogButton");
    // click() goes straight to the button; that a tap reaches it was checked just before.
    ASSERT_TRUE(game.find("ScenarioView/BacklogButton")->component<Button>()->click());
    game.frames(1);
    ASSERT_TRUE(game.find("ScenarioView/Backlog")->activeInHierarchy());
    EXPECT_EQ(tapAt("Backlog/CloseButton"), "/Canvas/ScenarioView/Backlog/CloseButton");

    // World y grows upwards, so a bottom at or over the footer's top means the two do not overlap.
    float footerTop = game.find("/Canvas/Footer/BottunArea")->worldRect().top();
    Rect backlog = game.find("ScenarioView/Backlog")->worldRect();
    EXPECT_GE(backlog.bottom(), footerTop);
    for (const char* toggle : { "PlayGame/CheckSkip", "PlayGame/CheckAuto" })
        EXPECT_LE(game.find("ScenarioView/Backlog/CloseButton")->worldRect().top(),
            game.find(toggle)->worldRect().bottom())
            << toggle;
    // Opened on the latest lines, which end inside the list's window; the
    // list lies below the title bar and its close button, and its entries are
    // as tall as their texts, evenly apart.
    auto* content = game.find("ScenarioView/Backlog/List/Content");
    auto entries = game.scene().GetChildren(*content);
    // Checked first, because back() and the loop below need entries to work on.
    ASSERT_GT(entries.size(), 8u);
    Rect list = game.find("ScenarioView/Backlog/List")->worldRect();
    // The list must be longer than its window. In a shorter one the last entry would be visible
    // without any scrolling, and the checks below would prove nothing.
    ASSERT_GT(game.find("ScenarioView/Backlog/List")->component<ScrollView>()->maxOffset(), 0);
    EXPECT_LE(list.top(), game.find("ScenarioView/Backlog/CloseButton")->worldRect().bottom());
    Rect last = entries.back()->worldRect();
    // The last entry may stick out by one unit at the bottom, which leaves room for rounding.
    EXPECT_GE(last.bottom(), list.bottom() - 1);
    EXPECT_LE(last.top(), list.top());
    // A negative value stands for not measured yet; the first pair sets the distance the later
    // ones are held to, within half a unit.
    float gap = -1;
    for (size_t i = 1; i < entries.size(); ++i) {
        // Entries run downwards, so the free space lies between the bottom of the earlier entry
        // and the top of the later one.
        float between = entries[i - 1]->worldRect().bottom() - entries[i]->worldRect().top();
        if (gap < 0)
            gap = between;
        EXPECT_NEAR(between, gap, 0.5f) << i;
        EXPECT_NE(entries[i]->worldRect().height, 0);
    }
    EXPECT_GT(gap, 0);
}

// Every page of the stories fits the message window, and every option its
// choice button (backlog entries grow with their texts). Wide characters
// are a full em, others a little more than half; lines 1.4 em apart, as the
// window draws them.
TEST(PlayGameScreen, EveryPageAndOptionFitsItsBox)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    ScenarioLibrary library;
    ASSERT_TRUE(library.load((dataDir() / "scenario").string()).empty());
    // Fixed metrics take the place of a real font, so the result does not depend on the fonts of
    // the machine. At size 30 a wide character takes 30, any other 18, and lines are 42 apart.
    TextMetrics metrics;
    metrics.advance = [](char32_t c, float size) { return TextLayout::isWide(c) ? size : size * 0.6f; };
    metrics.lineHeight = [](float size) { return size * 1.4f; };
    metrics.ascent = [](float size) { return size; };
    const char* boxes[] = { "ScenarioView/MessageWindow/Text" };
    // Lays a text out in the box at the box's own font size and compares the height it needs.
    // Markup is parsed first, so the tags themselves take no room. A failing ASSERT leaves this
    // lambda and not the test, so the remaining texts are still checked.
    auto fits = [&](const char* path, const ScenarioStatement& statement, const std::string& line) {
        SceneObject* box = game.find(path);
        ASSERT_NE(box, nullptr) << path;
        auto runs = Text::parseMarkup(line, box->component<Text>()->fontSize(), Color {});
        auto laidOut
            = TextLayout::layout(runs, box->size(), HorizontalAlign::Left, VerticalAlign::Top, metrics);
        EXPECT_LE(laidOut.height, box->size().y)
            << path << ": " << library.script().location(statement) << " " << line;
    };
    int pages = 0, options = 0;
    for (const auto& statement : library.script().statements()) {
        if (!statement.text.empty()) {
            ++pages;
            for (const char* path : boxes)
                fits(path, statement, statement.text);
        }
        for (const auto& option : statement.options) {
            ++options;
            // Options are all measured against the box of the first choice, whichever place they
            // take on screen.
            fits("ScenarioView/Choices/Choice0/Text", statement, option.text);
        }
    }
    // Guards against a loop that checked little or nothing: with no statements loaded, every check
    // above would pass.
    EXPECT_GT(pages, 100);
    EXPECT_GT(options, 10);
}

} // namespace
} // namespace tovrin::test
