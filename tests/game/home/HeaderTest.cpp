// The status header on the game's scene: the daily login tickets, the advert
// cooldown and the name plate.

#include "game/home/Header.h"

#include "HomeTestSupport.h"
#include "game/state/DateTimeText.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Slider.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// The zone is declared before the game, so Tokyo time is in force while the game is built and
// until after it is destroyed. The refill and the cooldown both work with local time texts, so the
// expected values depend on it.
class HeaderTest : public ::testing::Test {
protected:
    HeaderTest()
        : zone("Asia/Tokyo")
    {
        EXPECT_TRUE(game.loaded()) << game.loadErrors();
        pastBoot(game);
        header = game.behaviour<Header>("/Canvas/Header");
    }

    // One activation of the header at a local time.
    void activateAt(std::time_t when)
    {
        // The header is closed first so that Open is a real activation. The loop gives up after
        // 120 frames, so a header that never goes inactive cannot hang the test.
        header->Close();
        for (int i = 0; i < 120 && header->object().activeSelf(); ++i)
            game.frames(1);
        // Set only after the closing, so the frames of the fade still run on the old time.
        setClock(game, when);
        header->Open();
    }

    int tickets() { return game.params().GetInt("login_ticket"); }
    std::string lastGet() { return game.params().GetString("last_ticket_get"); }

    TimeZone zone;
    TestGame game;
    Header* header = nullptr;
};

// The stored date is the last 05:00 boundary, not the moment of the refill: a refill at 10:00
// stores 05:00 of that day. At 04:00 the boundary is still the previous day's, so another refill
// is due just an hour later.
TEST_F(HeaderTest, DailyLoginTicketsRefillOnceADayAtFive)
{
    // One activation. The tickets are set anew for each step, while last_ticket_get carries over
    // from the step before.
    struct Step {
        const char* what;
        std::time_t now;
        int ticketsBefore;
        int ticketsAfter;
        const char* lastAfter;
    };
    // A refill raises the tickets to 5 but never lowers them: 3 become 5, 7 stay 7, and the date
    // moves on in both cases. An empty or unreadable date counts as never refilled.
    struct Case {
        const char* name;
        const char* lastBefore;
        std::vector<Step> steps;
    } cases[] = {
        { "first run", "",
            { { "any time", localTime(2026, 12, 24, 10, 0, 0), 0, 5, "2026-12-24 05:00:00" } } },
        { "refill at 06:00", "",
            {
                { "06:00 on D", localTime(2026, 12, 24, 6, 0, 0), 0, 5, "2026-12-24 05:00:00" },
                { "04:59 on D+1", localTime(2026, 12, 25, 4, 59, 0), 2, 2, "2026-12-24 05:00:00" },
                { "05:00 on D+1", localTime(2026, 12, 25, 5, 0, 0), 2, 5, "2026-12-25 05:00:00" },
            } },
        { "refill at 04:00", "",
            {
                { "04:00 on D", localTime(2026, 12, 24, 4, 0, 0), 0, 5, "2026-12-23 05:00:00" },
                { "05:00 on D", localTime(2026, 12, 24, 5, 0, 0), 1, 5, "2026-12-24 05:00:00" },
            } },
        { "3 tickets", "2026-12-23 05:00:00",
            { { "next day", localTime(2026, 12, 24, 8, 0, 0), 3, 5, "2026-12-24 05:00:00" } } },
        { "5 tickets", "2026-12-23 05:00:00",
            { { "next day", localTime(2026, 12, 24, 8, 0, 0), 5, 5, "2026-12-24 05:00:00" } } },
        { "7 tickets stay, the boundary moves", "2026-12-23 05:00:00",
            { { "next day", localTime(2026, 12, 24, 8, 0, 0), 7, 7, "2026-12-24 05:00:00" } } },
        { "clock set back", "2026-12-24 05:00:00",
            {
                { "four days before", localTime(2026, 12, 20, 10, 0, 0), 0, 0, "2026-12-24 05:00:00" },
                { "04:00 the day after", localTime(2026, 12, 25, 4, 0, 0), 0, 0, "2026-12-24 05:00:00" },
                { "a full day past it", localTime(2026, 12, 25, 5, 0, 0), 0, 5, "2026-12-25 05:00:00" },
            } },
        { "unreadable date counts as never", "24.12.2026 05:00",
            { { "any time", localTime(2026, 12, 24, 9, 0, 0), 1, 5, "2026-12-24 05:00:00" } } },
    };
    for (auto& c : cases) {
        // Set once per case and not per step, because the steps test how the header's own stored
        // date acts on the next activation.
        game.params().SetParam("last_ticket_get", c.lastBefore);
        for (auto& step : c.steps) {
            game.params().SetParam("login_ticket", step.ticketsBefore);
            activateAt(step.now);
            EXPECT_EQ(tickets(), step.ticketsAfter) << c.name << ", " << step.what;
            // With the clock set back, the later stored date has to survive. At 04:00 on the 25th
            // the boundary is still the stored 24th, so nothing is given; at 05:00 it moves on and
            // the tickets return.
            EXPECT_EQ(lastGet(), step.lastAfter) << c.name << ", " << step.what;
        }
    }
    // The fallback must leave a trace in the log that names the param and the text it held.
    EXPECT_TRUE(game.log().recordedContains("\"last_ticket_get\" holds \"24.12.2026 05:00\""));
}

TEST_F(HeaderTest, ADaylightSavingChangeNeitherSkipsNorDoublesARefill)
{
    // Replaces the fixture's Tokyo for this test, as Tokyo has no clock change. It has to come
    // before the table, whose localTime calls already need it.
    TimeZone berlin("Europe/Berlin");
    struct Case {
        const char* what;
        const char* lastBefore;
        std::time_t now;
        int ticketsAfter;
        const char* lastAfter;
    } cases[] = {
        // 28 March 05:00 to 29 March 05:00 is 23 hours.
        { "spring: the 23-hour day ends at 05:00", "2026-03-28 05:00:00", localTime(2026, 3, 29, 5, 0, 0), 5,
            "2026-03-29 05:00:00" },
        // 24 October 05:00 to 25 October 04:30 is already 24.5 hours.
        { "autumn: 04:30 on the 25-hour day", "2026-10-24 05:00:00", localTime(2026, 10, 25, 4, 30, 0), 0,
            "2026-10-24 05:00:00" },
        { "autumn: 05:00 on the 25-hour day", "2026-10-24 05:00:00", localTime(2026, 10, 25, 5, 0, 0), 5,
            "2026-10-25 05:00:00" },
        { "autumn: later that day, no second refill", "2026-10-25 05:00:00",
            localTime(2026, 10, 25, 23, 30, 0), 0, "2026-10-25 05:00:00" },
    };
    // Counting 24 hours from the last refill would fail both ways: the 23 hours in spring would
    // skip a refill, and the 24.5 hours in autumn would give one half an hour early. Only the
    // local 05:00 decides.
    for (auto& c : cases) {
        game.params().SetParam("last_ticket_get", c.lastBefore);
        // Zero tickets make a refill visible, as the count then jumps to 5.
        game.params().SetParam("login_ticket", 0);
        activateAt(c.now);
        EXPECT_EQ(tickets(), c.ticketsAfter) << c.what;
        EXPECT_EQ(lastGet(), c.lastAfter) << c.what;
    }
}

TEST_F(HeaderTest, AnAdvertInEitherPassOfTheRepeatedHourStartsItsCooldown)
{
    // On 1 November 2026 New York shows 01:00 to 01:59 twice; "addTime" keeps
    // the local text, which names two moments an hour apart.
    TimeZone newYork("America/New_York");
    // 01:10 is ambiguous on this day, so the moment is built from 00:10, which occurs once, plus
    // an hour.
    const std::time_t firstPass = localTime(2026, 11, 1, 0, 10, 0) + 3600; // 01:10 summer time
    const std::time_t secondPass = firstPass + 3600; // 01:10 standard time
    // Reading the text as the wrong pass would break each case. The first advert would lie 55
    // minutes ahead, and the second would be 65 minutes old with its cooldown over. In the third,
    // 01:50 to the second 01:10 is 20 minutes, which leaves about 10.
    struct Case {
        const char* what;
        std::time_t watched;
        std::time_t now;
        const char* text;
    } cases[] = {
        { "watched in the first 01:10, 5 min ago", firstPass, firstPass + 300, "あと24:59秒で広告閲覧可能" },
        { "watched in the second 01:10, 5 min ago", secondPass, secondPass + 300,
            "あと24:59秒で広告閲覧可能" },
        { "watched at the first 01:50, now the second 01:10", firstPass + 40 * 60, secondPass,
            "あと9:59秒で広告閲覧可能" },
    };
    for (auto& c : cases) {
        // Makes sure that the case really falls into the repeated hour; otherwise it would prove
        // nothing.
        ASSERT_EQ(DateTimeText::format(c.watched).substr(11, 2), "01") << c.what;
        setClock(game, c.now);
        game.params().SetParam("addTime", DateTimeText::format(c.watched));
        game.params().SetParam("addFrag", false);
        game.frames(1);
        EXPECT_EQ(text(game, "/Canvas/Header/AddSlider/Text"), c.text) << c.what;
        EXPECT_FALSE(game.params().GetBool("addFrag")) << c.what;
        // The second argument is the current time, which lets parse choose between the two moments
        // that share one text.
        EXPECT_EQ(DateTimeText::parse(DateTimeText::format(c.watched), c.now), c.watched) << c.what;
    }
}

TEST_F(HeaderTest, TheAdvertCooldownCountsDownThirtyMinutes)
{
    auto* gauge = game.find("/Canvas/Header/AddSlider")->component<Slider>();
    // The gauge values fit the started minutes over 30, rounded up to hundredths: 3 minutes ago
    // gives 4/30 = 0.133, so 0.14. The text stands one second below the plain difference, 29:54
    // for 5 seconds ago, and its seconds have no leading zero.
    struct Case {
        const char* what;
        int secondsAgo;
        float gauge;
        const char* text;
        bool addFrag;
    } cases[] = {
        { "5 s ago", 5, 0.04f, "あと29:54秒で広告閲覧可能", false },
        { "1 min ago", 60, 0.07f, "あと28:59秒で広告閲覧可能", false },
        { "3 min ago", 180, 0.14f, "あと26:59秒で広告閲覧可能", false },
        { "28 min ago", 28 * 60, 0.97f, "あと1:59秒で広告閲覧可能", false },
        { "29 min 55 s ago", 29 * 60 + 55, 1.0f, "あと0:4秒で広告閲覧可能", false },
        { "30 min ago", 30 * 60, 1.0f, "広告を見てアイテムゲット", true },
        { "a day ago", 86400, 1.0f, "広告を見てアイテムゲット", true },
    };
    std::time_t now = localTime(2026, 12, 24, 12, 0, 0);
    for (auto& c : cases) {
        // Put back to the same noon each round, so that secondsAgo stays exact.
        setClock(game, now);
        game.params().SetParam("addTime", DateTimeText::format(now - c.secondsAgo));
        // Lowered each round, since a finished cooldown raises it and the next case has to start
        // as waiting.
        game.params().SetParam("addFrag", false);
        game.frames(1);
        EXPECT_NEAR(gauge->value(), c.gauge, 1e-6) << c.what;
        EXPECT_EQ(text(game, "/Canvas/Header/AddSlider/Text"), c.text) << c.what;
        EXPECT_EQ(game.params().GetBool("addFrag"), c.addFrag) << c.what;
    }

    // No advert yet: available at once.
    game.params().SetParam("addTime", "");
    // An empty time with the flag down must not lock the advert: one frame of the header raises
    // the flag.
    game.params().SetParam("addFrag", false);
    game.frames(1);
    EXPECT_TRUE(game.params().GetBool("addFrag"));
    // The home screen runs before the header in the scene, so its button follows a frame later.
    game.frames(1);
    EXPECT_TRUE(game.find("/Canvas/TitleView/AddButton")->component<Button>()->interactable());
}

TEST_F(HeaderTest, AnAdvertTimeInTheFutureWaitsAtMostTheCooldown)
{
    // The clock was set back an hour after the last advert.
    std::time_t now = localTime(2026, 12, 24, 12, 0, 0);
    setClock(game, now);
    // Left as it is, this time would mean a wait of 90 minutes, the hour ahead plus the cooldown.
    game.params().SetParam("addTime", DateTimeText::format(now + 3600));
    game.params().SetParam("addFrag", false);
    game.frames(1);
    EXPECT_EQ(text(game, "/Canvas/Header/AddSlider/Text"), "あと29:59秒で広告閲覧可能");
    // The stored time is pulled back to the present, so the full 30 minutes count from now.
    EXPECT_EQ(game.params().GetString("addTime"), DateTimeText::format(now));
    EXPECT_TRUE(game.log().recordedContains("lies in the future"));

    // The time first stored would still be 30 minutes ahead here, so this passes only because it
    // was replaced.
    setClock(game, now + 30 * 60);
    game.frames(1);
    EXPECT_TRUE(game.params().GetBool("addFrag"));
    EXPECT_EQ(text(game, "/Canvas/Header/AddSlider/Text"), "広告を見てアイテムゲット");
}

TEST_F(HeaderTest, AnUnreadableAdvertTimeLeavesTheAdvertAvailable)
{
    game.params().SetParam("addTime", "yesterday");
    game.params().SetParam("addFrag", false);
    // A text that is no time counts like no advert at all, so a damaged value cannot keep the
    // advert locked.
    game.frames(1);
    EXPECT_TRUE(game.params().GetBool("addFrag"));
    EXPECT_TRUE(game.log().recordedContains("\"addTime\" holds \"yesterday\""));
}

TEST_F(HeaderTest, CountsGreetingAndNamePlateColours)
{
    auto& params = game.params();
    // The five counts all differ, so a number shown in the wrong place would be noticed. The
    // negative one must appear as it is and not as 0.
    params.SetParam("story_stock", 12);
    params.SetParam("tamagushi", -3);
    params.SetParam("food", 4);
    params.SetParam("kamido", 1200);
    params.SetParam("love_guage", 24);
    params.SetParam("player_name", "ひなた");
    auto* plate = game.find("/Canvas/Header/UserName/Image")->component<Image>();
    auto* greeting = game.find("/Canvas/Header/UserName/UserNameText")->component<Text>();
    const Color white { 255, 255, 255, 255 };
    const Color black { 0, 0, 0, 255 };
    // Stories 8 to 10 turn the plate white with black text. 7 and 11 test both edges of that
    // range, and 0 is the value far outside it.
    struct Case {
        int story;
        Color plate, text;
    } cases[] = { { 7, black, white }, { 8, white, black }, { 9, white, black }, { 10, white, black },
        { 11, black, white }, { 0, black, white } };
    for (auto& c : cases) {
        params.SetParam("last_story_ld", c.story);
        // The story is set before the activation, so each case checks the colours of a freshly
        // opened header.
        activateAt(localTime(2026, 12, 24, 12, 0, 0));
        EXPECT_EQ(plate->color(), c.plate) << "story " << c.story;
        EXPECT_EQ(greeting->color(), c.text) << "story " << c.story;
    }
    EXPECT_EQ(greeting->text(), "ようこそ\nひなた");
    EXPECT_EQ(text(game, "/Canvas/Header/Counts/TiketNum"), "12");
    EXPECT_EQ(text(game, "/Canvas/Header/Counts/TamagusiNum"), "-3");
    EXPECT_EQ(text(game, "/Canvas/Header/Counts/TairyokuNum"), "4");
    EXPECT_EQ(text(game, "/Canvas/Header/Counts/KamidoNum"), "1200");
    EXPECT_EQ(text(game, "/Canvas/Header/Counts/AijyoNum"), "24");
}

} // namespace
} // namespace tovrin::game
