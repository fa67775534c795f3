// The stored date-time text: one form written and read by the same pair, and
// the local-calendar day counts that the daily refill relies on.

#include "game/state/DateTimeText.h"

#include "../home/HomeTestSupport.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using test::localTime;
using test::TimeZone;

// Checks that format() and parse() undo each other, that parse() refuses text of any other shape,
// and that days are counted by the calendar and the clock on the wall, not in blocks of 24 hours.
// Tests that turn local times into values set a time zone first, so the machine's own zone does
// not matter.
TEST(DateTimeText, WritesOneFormToTheSecondAndReadsItBack)
{
    TimeZone zone("Asia/Tokyo");
    std::time_t when = localTime(2026, 12, 24, 5, 0, 0);
    EXPECT_EQ(DateTimeText::format(when), "2026-12-24 05:00:00");
    EXPECT_EQ(DateTimeText::parse("2026-12-24 05:00:00"), when);
    std::time_t odd = localTime(2027, 2, 28, 23, 59, 59);
    EXPECT_EQ(DateTimeText::parse(DateTimeText::format(odd)), odd);
}

TEST(DateTimeText, TextsOfAnyOtherFormAreNotRead)
{
    // Some of these have the right shape but name no real time. Plain mktime() would turn 31
    // February 2026 into 3 March, so parse() has to refuse it.
    for (const char* text :
        { "", "2026-12-24", "2026-12-24 05:00", "2026/12/24 05:00:00", "2026-12-24T05:00:00",
            "2026-12-24 05:00:00 ", " 2026-12-24 05:00:00", "2026-02-31 05:00:00", "2026-13-01 05:00:00",
            "2026-12-24 24:00:00", "2026-12-24 05:60:00", "昨日の朝", "2026-1a-24 05:00:00" })
        EXPECT_FALSE(DateTimeText::parse(text)) << text;
}

TEST(DateTimeText, DaysAreCountedOnTheLocalCalendar)
{
    TimeZone zone("Europe/Berlin");
    struct Case {
        const char* what;
        std::time_t from, to;
        int days;
    } cases[] = {
        { "04:59 next day", localTime(2026, 6, 1, 5, 0, 0), localTime(2026, 6, 2, 4, 59, 59), 0 },
        { "05:00 next day", localTime(2026, 6, 1, 5, 0, 0), localTime(2026, 6, 2, 5, 0, 0), 1 },
        { "a 23-hour day (clocks go forward)", localTime(2026, 3, 28, 5, 0, 0),
            localTime(2026, 3, 29, 5, 0, 0), 1 },
        { "23.5 hours into it, before 05:00", localTime(2026, 3, 28, 5, 0, 0),
            localTime(2026, 3, 29, 4, 30, 0), 0 },
        { "a 25-hour day (clocks go back), 24.5 hours", localTime(2026, 10, 24, 5, 0, 0),
            localTime(2026, 10, 25, 4, 30, 0), 0 },
        { "a 25-hour day, 05:00", localTime(2026, 10, 24, 5, 0, 0), localTime(2026, 10, 25, 5, 0, 0), 1 },
        { "backwards, truncated toward zero", localTime(2026, 6, 3, 5, 0, 0), localTime(2026, 6, 1, 6, 0, 0),
            -1 },
    };
    // Dividing seconds by 86400 would give 0 for the 23-hour day and 1 for the 24.5 hours in
    // October. The backwards case spans 47 hours, nearly two days, and yields -1, where rounding
    // down would give -2.
    for (auto& c : cases)
        EXPECT_EQ(DateTimeText::wholeLocalDays(c.from, c.to), c.days) << c.what;

    // 05:00 on the calendar day, whatever the day's length.
    EXPECT_EQ(DateTimeText::format(DateTimeText::localDayAt(localTime(2026, 3, 29, 12, 0, 0), 5, -1)),
        "2026-03-28 05:00:00");
    // Without a third argument the day itself is meant; -1 above asks for the day before.
    EXPECT_EQ(DateTimeText::format(DateTimeText::localDayAt(localTime(2026, 10, 25, 23, 0, 0), 5)),
        "2026-10-25 05:00:00");
}

} // namespace
} // namespace tovrin::game
