/*
 * Plays small scenarios through the engine and checks what a player would see, hear and change. A
 * fixture builds a log, a parameter store and an engine, loads the play folder and sets instant
 * timing. A test then starts a label, drives the engine with tap, choose and update, and reads
 * back pages, pictures, parameters and log. Time passes only through the seconds given to update,
 * so timing tests need no real waiting. The last test compares frame-by-frame play with sleeping
 * until the next change.
 */
#include "platform/scenario/ScenarioEngine.h"

#include "platform/params/ParamStore.h"
#include "platform/services/Log.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tovrin;

namespace {

std::string fixtures()
{
    // The environment variable wins, so the tests can run away from the source folder; without it
    // the path fixed at build time is used.
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return std::string(dir ? dir : TOVRIN_SOURCE_DIR "/tests/fixtures") + "/scenario";
}

// GoogleTest builds a new fixture for each test, so settings, parameters and read pages changed by
// one test do not reach the next. Test bodies therefore override only the settings they are about.
class ScenarioEngineTest : public ::testing::Test {
protected:
    ScenarioEngineTest()
    {
        m_log.setEcho(false);
        m_log.setRecording(true);
        m_params.SetParam("love_guage", 0);
        m_params.SetParam("tutorialFlag", false);
        // Instant settings unless a test is about timing.
        m_engine.settings().textSpeed = 0.0;
        // A complete page turns by itself after 1.0 s plus 0.1 s per letter, so a page of 3
        // letters waits 1.3 s.
        m_engine.settings().autoBaseDelay = 1.0;
        m_engine.settings().autoPerLetterDelay = 0.1;
        m_engine.settings().skipPageSeconds = 0.0;
        // A constructor cannot use the ASSERT macros, which return from the function, so a load
        // error is only recorded as a failure here.
        auto errors = m_engine.loadFolder(fixtures() + "/play");
        EXPECT_TRUE(errors.empty()) << errors[0].text();
        // Messages from loading are dropped, so recordedContains sees only what the test itself
        // caused.
        m_log.clearRecorded();
    }

    // Gives the engine a library made of this one source, for tests whose text should stand next
    // to their checks. Logged errors name it test.scenario, with lines counted from 1.
    void use(std::string_view source)
    {
        ScenarioLibrary library;
        auto errors = library.addSource("test.scenario", source);
        // This ASSERT leaves only this helper, not the test that called it; on a parse error the
        // engine keeps the library it had.
        ASSERT_TRUE(errors.empty()) << errors[0].text();
        m_engine.setLibrary(std::move(library));
    }

    // Taps until a choice or the end, collecting the pages seen.
    std::vector<std::string> readToChoiceOrEnd()
    {
        std::vector<std::string> pages;
        // The limit of 100 pages keeps a scenario that never stops from hanging the test. The loop
        // also ends at a @wait, since no page is shown then.
        for (int i = 0; i < 100 && m_engine.pageShown(); i++) {
            pages.push_back(m_engine.pageText());
            m_engine.tap();
            if (!m_engine.pageComplete() && m_engine.pageShown() && m_engine.pageText() == pages.back())
                m_engine.tap();
        }
        return pages;
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, and the
    // store and the engine are both given the log.
    Log m_log;
    ParamStore m_params { m_log };
    ScenarioEngine m_engine { m_log, m_params };
};

} // namespace

// Follows 0_0-1 through its first option, which adds 2 to love_guage, and on to the pages after
// the choice.
TEST_F(ScenarioEngineTest, ChoiceRaisesAffectionAndPlayGoesOnAfterIt)
{
    m_engine.StartScenario("0_0-1");
    EXPECT_FALSE(m_engine.IsScenarioEnded());
    EXPECT_EQ(m_engine.background(), "shrine_day");
    EXPECT_EQ(m_engine.character(ScenarioPosition::Center), "god1");
    EXPECT_EQ(
        readToChoiceOrEnd(), (std::vector<std::string> { "鳥居の向こうに誰かがいる。", "こんにちは。" }));

    ASSERT_TRUE(m_engine.choiceShown());
    EXPECT_EQ(m_engine.choiceOptions(), (std::vector<std::string> { "手を差し伸べる", "黙って見ている" }));
    m_engine.tap(); // a tap does not pick anything
    EXPECT_TRUE(m_engine.choiceShown());
    // With two options the valid indexes are 0 and 1. An index of 2 is refused and leaves the
    // choice open, so the next call can still pick.
    EXPECT_FALSE(m_engine.choose(2));
    EXPECT_TRUE(m_engine.choose(0));
    EXPECT_EQ(m_params.GetInt("love_guage"), 2);

    EXPECT_EQ(m_engine.speaker(), "コノハ");
    EXPECT_EQ(readToChoiceOrEnd(), (std::vector<std::string> { "ありがとう。", "また来てね。" }));
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    // Two pages before the choice and two after it make 4 entries; the chosen option is not one of
    // them.
    EXPECT_EQ(m_engine.backlog().size(), 4u);
    EXPECT_EQ(m_engine.backlog()[1], (ScenarioBacklogEntry { "コノハ", "こんにちは。" }));
}

// Starting from 5 shows that the option subtracts 1. The page ありがとう。 belongs to the first option
// and must not appear.
TEST_F(ScenarioEngineTest, OtherOptionLowersAffectionAndSkipsTheFirstOptionsBody)
{
    m_params.SetParam("love_guage", 5);
    // A label may be given with or without its leading star.
    m_engine.StartScenario("*0_0-1");
    readToChoiceOrEnd();
    ASSERT_TRUE(m_engine.choose(1));
    EXPECT_EQ(m_params.GetInt("love_guage"), 4);
    EXPECT_EQ(readToChoiceOrEnd(), (std::vector<std::string> { "また来てね。" }));
    EXPECT_TRUE(m_engine.IsScenarioEnded());
}

TEST_F(ScenarioEngineTest, SkipModeRunsThroughPagesAndStopsAtTheChoice)
{
    m_engine.SetSkipMode(true);
    m_engine.StartScenario("0_0-1");
    // The frame limit turns a skip that gets stuck into a failed check instead of an endless loop.
    for (int frame = 0; frame < 10 && !m_engine.choiceShown(); frame++)
        m_engine.update(1.0 / 60.0);
    ASSERT_TRUE(m_engine.choiceShown());
    // More frames in skip mode must not pick an option for the player.
    for (int frame = 0; frame < 10; frame++)
        m_engine.update(1.0 / 60.0);
    EXPECT_TRUE(m_engine.choiceShown());
    EXPECT_TRUE(m_engine.skipMode()); // the switch stays as the player set it
    m_engine.choose(0);
    // Skip mode was never switched off, so play runs on to the end without a tap.
    for (int frame = 0; frame < 10 && !m_engine.IsScenarioEnded(); frame++)
        m_engine.update(1.0 / 60.0);
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    EXPECT_EQ(m_params.GetInt("love_guage"), 2);
}

// Skipping turns a page after skipPageSeconds: two frames of 0.05 s add up to the 0.1 s that the
// first page stays.
TEST_F(ScenarioEngineTest, SkipAtAFixedTimePerPage)
{
    m_engine.settings().skipPageSeconds = 0.1;
    m_engine.SetSkipMode(true);
    m_engine.StartScenario("pages");
    EXPECT_EQ(m_engine.pageText(), "一ページ目。");
    m_engine.update(0.05);
    EXPECT_EQ(m_engine.pageText(), "一ページ目。");
    m_engine.update(0.05);
    EXPECT_EQ(m_engine.pageText(), "二ページ目。");
    // The second page goes at 0.1 s and the third at 0.2 s; the remaining 0.05 s stops at the
    // choice.
    m_engine.update(0.25); // a long frame passes several pages but never the choice
    EXPECT_TRUE(m_engine.choiceShown());
}

TEST_F(ScenarioEngineTest, SkipReadPagesOnlyStopsAtAnUnreadPageAndSkippedPagesStayUnread)
{
    m_engine.settings().skipReadPagesOnly = true;
    // Page ids are the label, a # and the page number counted from 1. The mark must be there
    // before the start, as it decides whether the first page may be skipped.
    m_engine.readPages().markRead("pages#1");
    m_engine.SetSkipMode(true);
    m_engine.StartScenario("pages");
    m_engine.update(1.0 / 60.0);
    // Page 1 was read before and is skipped; page 2 never was, so skipping stops.
    EXPECT_EQ(m_engine.pageText(), "二ページ目。");
    // Ten more frames show that skipping really holds at the unread page and was not just slow to
    // go on.
    for (int frame = 0; frame < 10; frame++)
        m_engine.update(1.0 / 60.0);
    EXPECT_EQ(m_engine.pageText(), "二ページ目。");
    m_engine.tap(); // read by the player: marked
    EXPECT_TRUE(m_engine.readPages().isRead("pages#2"));
    EXPECT_EQ(m_engine.pageText(), "三ページ目。");

    // Plain skip passes unread pages, but does not mark them read.
    m_engine.settings().skipReadPagesOnly = false;
    // The engine reads the changed setting while playing; no restart is needed.
    m_engine.update(1.0 / 60.0);
    EXPECT_TRUE(m_engine.choiceShown());
    EXPECT_FALSE(m_engine.readPages().isRead("pages#3"));
    EXPECT_TRUE(m_engine.readPages().isRead("pages#1"));
}

TEST_F(ScenarioEngineTest, AutoAdvanceWaitsLongerForLongerPages)
{
    use("*a\n短い。\nこれはずっと長いページです。\n@end\n");
    m_engine.settings().textSpeed = 10.0; // letters per second
    m_engine.SetAutoPage(true);
    m_engine.StartScenario("a");
    // "短い。" has 3 letters: shown whole after 0.3 s, turned 1.0 + 0.3 s later.
    m_engine.update(0.3);
    EXPECT_TRUE(m_engine.pageComplete());
    // The page needs 1.3 s after its last letter: 1.29 s is just short of it, and the next 0.02 s
    // goes past it.
    m_engine.update(1.29);
    EXPECT_EQ(m_engine.pageText(), "短い。");
    m_engine.update(0.02);
    ASSERT_EQ(m_engine.pageText(), "これはずっと長いページです。");
    // 14 letters: 1.4 s to show, then 1.0 + 1.4 s before it turns.
    m_engine.update(1.4 + 2.39);
    EXPECT_FALSE(m_engine.IsScenarioEnded());
    m_engine.update(0.02);
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    // Pages turned by auto advance count as read, unlike pages passed by skipping.
    EXPECT_TRUE(m_engine.readPages().isRead("a#1"));
    EXPECT_TRUE(m_engine.readPages().isRead("a#2"));
}

TEST_F(ScenarioEngineTest, AutoAdvanceSwitchedOnLateCountsFromThen)
{
    use("*a\nあいう\nえお\n");
    m_engine.StartScenario("a");
    // The page stands complete for 10 s before auto advance goes on. If that time counted, the
    // next update would turn it at once.
    m_engine.update(10.0);
    m_engine.SetAutoPage(true);
    m_engine.update(1.29); // 1.0 + 3 × 0.1 from the moment auto was switched on
    EXPECT_EQ(m_engine.pageText(), "あいう");
    m_engine.update(0.02);
    EXPECT_EQ(m_engine.pageText(), "えお");
}

TEST_F(ScenarioEngineTest, LettersAppearOneByOneAndATapCompletesThenTurns)
{
    use("*a\n[コノハ] こんにちは\n次のページ。\n");
    // At 10 letters per second, 0.1 s shows one letter and 0.3 s shows three. Letters are whole
    // characters, not bytes, since each kana here takes three bytes in UTF-8.
    m_engine.settings().textSpeed = 10.0;
    m_engine.StartScenario("a");
    EXPECT_EQ(m_engine.visibleText(), "");
    m_engine.update(0.1);
    EXPECT_EQ(m_engine.visibleText(), "こ");
    m_engine.update(0.2);
    EXPECT_EQ(m_engine.visibleText(), "こんに");
    EXPECT_FALSE(m_engine.pageComplete());
    // With 3 of 5 letters shown, the first tap only completes the page; it takes a second tap to
    // turn it.
    m_engine.tap();
    EXPECT_EQ(m_engine.visibleText(), "こんにちは");
    EXPECT_TRUE(m_engine.pageComplete());
    // A complete page is not yet a read one. The mark is set when the page is turned.
    EXPECT_FALSE(m_engine.readPages().isRead("a#1"));
    m_engine.update(5.0); // without auto advance a complete page waits
    EXPECT_EQ(m_engine.pageText(), "こんにちは");
    m_engine.tap();
    EXPECT_EQ(m_engine.pageText(), "次のページ。");
    // The second page names no speaker, so コノハ must not be carried over.
    EXPECT_EQ(m_engine.speaker(), "");
    EXPECT_EQ(m_engine.visibleText(), "");
    EXPECT_TRUE(m_engine.readPages().isRead("a#1"));
}

TEST_F(ScenarioEngineTest, MissingLabelIsLoggedAndEndsAtOnce)
{
    std::vector<bool> changes;
    // A start that fails still reports true and then false, so a listener gets a matching pair
    // even when nothing was played.
    m_engine.setRunningChanged([&](bool running) { changes.push_back(running); });
    m_engine.StartScenario("9_9-9");
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    EXPECT_TRUE(m_log.recordedContains("label *9_9-9 not found"));
    EXPECT_EQ(changes, (std::vector<bool> { true, false }));
}

TEST_F(ScenarioEngineTest, JumpToMissingLabelIsLoggedWithFileAndLineAndEnds)
{
    use("*a\n@jump *nowhere\n");
    m_engine.StartScenario("a");
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    EXPECT_TRUE(m_log.recordedContains("test.scenario:2: @jump to unknown label *nowhere"));
}

TEST_F(ScenarioEngineTest, EndScenarioStopsAtOnce)
{
    m_engine.StartScenario("0_0-1");
    std::vector<bool> changes;
    // The listener is set after the start, so it sees only the change to false.
    m_engine.setRunningChanged([&](bool running) { changes.push_back(running); });
    m_engine.EndScenario();
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    EXPECT_FALSE(m_engine.pageShown());
    EXPECT_EQ(m_engine.visibleText(), "");
    // After the end, tap, update and choose must do nothing and must not report the end a second
    // time; changes still holds a single false.
    m_engine.tap();
    m_engine.update(10.0);
    EXPECT_FALSE(m_engine.choose(0));
    EXPECT_EQ(m_params.GetInt("love_guage"), 0);
    EXPECT_EQ(changes, (std::vector<bool> { false }));
}

// Ends the scenario while a choice is open. No option may be applied, neither by EndScenario nor
// by a choose that comes after it, so love_guage stays 0.
TEST_F(ScenarioEngineTest, EndingInsideAChoiceChangesNothing)
{
    m_engine.SetSkipMode(true);
    m_engine.StartScenario("0_0-1");
    // Two pages come before the choice, and with skipPageSeconds at 0 two frames are enough to
    // pass them.
    m_engine.update(1.0 / 60.0);
    m_engine.update(1.0 / 60.0);
    ASSERT_TRUE(m_engine.choiceShown());
    m_engine.EndScenario();
    EXPECT_FALSE(m_engine.choiceShown());
    EXPECT_FALSE(m_engine.choose(0));
    EXPECT_EQ(m_params.GetInt("love_guage"), 0);
}

TEST_F(ScenarioEngineTest, ConditionsAndJumps)
{
    struct Case {
        int love;
        bool tutorial;
        std::vector<std::string> pages;
    };
    // The values 10 and 9 lie on either side of the affection limit, so an off-by-one in the
    // comparison shows. The last case turns the tutorial flag on to take the other branch of that
    // condition.
    const Case cases[] = {
        { 10, false, { "大好き。", "はじめまして。", "おしまい。" } },
        { 9, false, { "よろしく。", "はじめまして。", "おしまい。" } },
        { 0, true, { "よろしく。", "もう慣れた。", "おしまい。" } },
    };
    // One engine plays all the cases, which also checks that a finished scenario can be started
    // again with new parameters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.love);
        m_params.SetParam("love_guage", c.love);
        m_params.SetParam("tutorialFlag", c.tutorial);
        m_engine.StartScenario("0_0-2");
        EXPECT_EQ(readToChoiceOrEnd(), c.pages);
        EXPECT_TRUE(m_engine.IsScenarioEnded());
        // The pages end in another label reached by a jump. currentLabel keeps the label that was
        // started, while playingLabel follows the jump.
        EXPECT_EQ(m_engine.currentLabel(), "0_0-2");
        EXPECT_EQ(m_engine.playingLabel(), "0_0-2_tail");
    }
}

// A label closes the scenario above it: play does not fall through from *a into *b, so 二。 is never
// shown.
TEST_F(ScenarioEngineTest, ReachingTheNextLabelEndsTheScenario)
{
    use("*a\n一。\n*b\n二。\n");
    m_engine.StartScenario("a");
    EXPECT_EQ(readToChoiceOrEnd(), (std::vector<std::string> { "一。" }));
    EXPECT_TRUE(m_engine.IsScenarioEnded());
}

TEST_F(ScenarioEngineTest, WaitsUseFrameTimeAndSkipModeDoesNotWait)
{
    use("*a\n@wait 0.5\n@se bell\n待った。\n");
    m_engine.StartScenario("a");
    EXPECT_FALSE(m_engine.pageShown());
    // After 0.3 s of the 0.5 s wait there is still no page; the next 0.25 s makes 0.55 s and play
    // goes on.
    m_engine.update(0.3);
    EXPECT_FALSE(m_engine.pageShown());
    m_engine.update(0.25);
    EXPECT_EQ(m_engine.pageText(), "待った。");
    // Taking the sounds empties the list, so a front-end that asks each frame plays the bell once.
    EXPECT_EQ(m_engine.takeSoundEffects(), (std::vector<std::string> { "bell" }));
    EXPECT_TRUE(m_engine.takeSoundEffects().empty());

    m_engine.SetSkipMode(true);
    // In skip mode StartScenario itself passes the @wait and reaches the page without an update.
    m_engine.StartScenario("a");
    EXPECT_EQ(m_engine.pageText(), "待った。");
}

TEST_F(ScenarioEngineTest, PicturesFollowShowHideAndBackground)
{
    use("*a\n@bg town\n@show god1 left\n@show god2 right\n@show god1 center\n一。\n"
        "@show god3 center\n@hide god2\n二。\n@hide all\n@bg none\n三。\n");
    m_engine.StartScenario("a");
    EXPECT_EQ(m_engine.background(), "town");
    EXPECT_EQ(m_engine.character(ScenarioPosition::Left), ""); // god1 moved to the centre
    EXPECT_EQ(m_engine.character(ScenarioPosition::Center), "god1");
    EXPECT_EQ(m_engine.character(ScenarioPosition::Right), "god2");
    m_engine.tap();
    // A character shown at a taken place replaces the one there: god3 takes the centre from god1.
    EXPECT_EQ(m_engine.character(ScenarioPosition::Center), "god3");
    EXPECT_EQ(m_engine.character(ScenarioPosition::Right), "");
    m_engine.tap();
    EXPECT_EQ(m_engine.character(ScenarioPosition::Center), "");
    EXPECT_EQ(m_engine.background(), "");
}

TEST_F(ScenarioEngineTest, AFaceBelongsToItsCharacterUntilTheNextShow)
{
    use("*a\n@show god1 left smile\n@show god2 right sad\n一。\n"
        "@show god1 center\n二。\n@show god2 angry\n@hide god2\n@show god2 right\n三。\n");
    m_engine.StartScenario("a");
    EXPECT_EQ(m_engine.face(ScenarioPosition::Left), "smile");
    EXPECT_EQ(m_engine.face(ScenarioPosition::Right), "sad");
    m_engine.tap();
    // god1 moved without a face: the normal face, and the left place keeps nothing
    EXPECT_EQ(m_engine.character(ScenarioPosition::Center), "god1");
    EXPECT_EQ(m_engine.face(ScenarioPosition::Center), "");
    EXPECT_EQ(m_engine.face(ScenarioPosition::Left), "");
    m_engine.tap();
    // god2 took the centre with a face, was hidden, and came back with the normal face
    EXPECT_EQ(m_engine.character(ScenarioPosition::Center), "");
    EXPECT_EQ(m_engine.face(ScenarioPosition::Center), "");
    EXPECT_EQ(m_engine.character(ScenarioPosition::Right), "god2");
    EXPECT_EQ(m_engine.face(ScenarioPosition::Right), "");
}

TEST_F(ScenarioEngineTest, AJumpLoopWithoutPagesIsLoggedAndEnds)
{
    use("*a\n@jump *a_loop\n*a_loop\n@jump *a_loop\n");
    // Nothing in the loop shows a page or waits, so without a limit this call would never return.
    m_engine.StartScenario("a");
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    EXPECT_TRUE(m_log.recordedContains("a @jump loop?"));
}

TEST_F(ScenarioEngineTest, SetSaturatesAtTheIntegerRange)
{
    use("*a\n@set love_guage = 2147483647\n@set love_guage += 5\n@set low = -2147483648\n@set low -= 1\n");
    // The fixture sets only love_guage and tutorialFlag, so low gets its integer value here.
    m_params.SetParam("low", 0);
    m_engine.StartScenario("a");
    // Adding 5 to the largest 32-bit integer stays at that value instead of wrapping round to a
    // negative one, and low likewise stays at the smallest.
    EXPECT_EQ(m_params.GetInt("love_guage"), 2147483647);
    // The smallest value is written as a subtraction because 2147483648 without its sign does not
    // fit an int.
    EXPECT_EQ(m_params.GetInt("low"), -2147483647 - 1);
}

TEST_F(ScenarioEngineTest, BacklogStartsEmptyForEachScenario)
{
    m_engine.StartScenario("pages");
    m_engine.tap();
    // A page enters the backlog when it is shown, not when it is turned, so one tap gives 2
    // entries.
    EXPECT_EQ(m_engine.backlog().size(), 2u);
    m_engine.StartScenario("pages");
    EXPECT_EQ(m_engine.backlog().size(), 1u);
}

namespace {

// What the player sees of the story, as one string.
std::string shownState(const ScenarioEngine& engine)
{
    if (engine.IsScenarioEnded())
        return "(end)";
    if (engine.choiceShown())
        return "(choice)";
    if (!engine.pageShown())
        return "(waiting)";
    // The mark makes completion a state of its own, so a page counts as changed even if its
    // visible letters stay the same.
    return engine.visibleText() + (engine.pageComplete() ? " (complete)" : "");
}

} // namespace

// A front-end that sleeps until secondsUntilChange() and one that runs at a
// high frame rate see the same states in the same order, and every wake-up
// of the sleeping one brings a change.
TEST_F(ScenarioEngineTest, SleepingUntilTheNextChangeMissesNothingAndWakesOnlyForChanges)
{
    struct Case {
        const char* name;
        const char* source;
        double textSpeed;
        bool autoPage;
        bool skip;
    };
    const Case cases[] = {
        { "letters, then a page waiting for a tap", "*a\nあいうえお\n", 10.0, false, false },
        { "a wait before a page", "*a\n@wait 0.35\nかき\n", 20.0, false, false },
        { "automatic turns to the end", "*a\nさし\nすせそ\n", 8.0, true, false },
        { "skipping at a fixed pace, then a choice", "*a\nたち\nつて\n@choice\n- 右\n- 左\n@endchoice\nと\n",
            10.0, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.source);
        m_engine.settings().textSpeed = c.textSpeed;
        // The switches are set for each case, since the engine is shared and would otherwise keep
        // those of the case before.
        m_engine.settings().skipPageSeconds = 0.25;
        m_engine.SetAutoPage(c.autoPage);
        m_engine.SetSkipMode(c.skip);

        std::vector<std::string> dense;
        m_engine.StartScenario("a");
        dense.push_back(shownState(m_engine));
        // 2400 steps of 1/240 s make 10 s. Even at 20 letters per second a letter takes 12 steps,
        // so no letter is stepped over.
        for (int i = 0; i < 240 * 10; ++i) {
            m_engine.update(1.0 / 240);
            if (shownState(m_engine) != dense.back())
                dense.push_back(shownState(m_engine));
        }

        std::vector<std::string> sleeping;
        int wakes = 0;
        m_engine.StartScenario("a");
        sleeping.push_back(shownState(m_engine));
        for (double slept = 0; slept < 10; ++wakes) {
            double gap = m_engine.secondsUntilChange();
            ASSERT_GE(gap, 0.0);
            // An infinite gap means that nothing changes without the player: a page waits for a
            // tap, a choice is open or the scenario has ended.
            if (!std::isfinite(gap))
                break;
            // The extra microsecond carries the engine just past the change, so rounding cannot
            // leave it a hair too early.
            m_engine.update(gap + 1e-6);
            slept += gap;
            EXPECT_NE(shownState(m_engine), sleeping.back())
                << "a wake-up after " << slept << " s changed nothing";
            sleeping.push_back(shownState(m_engine));
        }
        EXPECT_EQ(sleeping, dense);
        // The state right after the start needs no wake-up, hence the 1. Five letters give 6
        // states, from empty to complete, and 5 wake-ups.
        EXPECT_EQ(wakes + 1, static_cast<int>(dense.size()));
    }
}
