#pragma once
// The one text form of a stored local date and time, "2026-12-24 05:00:00",
// used by "last_ticket_get", "addTime" and "login_date". Whoever writes or
// reads one of them goes through this pair, so the three always agree; the
// empty text means never.
//
// The calendar helpers work on the local calendar (mktime with the time
// zone's own daylight-saving rule), so "today at 05:00" and "whole days
// since" stay right across a daylight-saving change.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::game {

class DateTimeText {
public:
    // The local date and time of `when`, to the second.
    static std::string format(std::time_t when);
    // The moment a text written by format() names; nothing for the empty text
    // or a text of any other form (a date that does not exist, extra
    // characters, a missing field). A time the local clock shows twice (the
    // hour when clocks go back) is the later of its two moments that is not
    // after `now` (the later one when `now` is not given), so a time written
    // in the second pass of that hour is read as written.
    static std::optional<std::time_t> parse(
        std::string_view text, std::optional<std::time_t> now = std::nullopt);

    // The moment at hour:00:00 local time on the calendar day of `when`,
    // shifted by `dayOffset` days (the calendar, not 24-hour steps).
    static std::time_t localDayAt(std::time_t when, int hour, int dayOffset = 0);
    // Whole calendar days from `from` to `to` on the local calendar, truncated
    // toward zero: from 05:00 one day to 04:59 the next is 0, to 05:00 is 1,
    // whether that day had 23, 24 or 25 hours.
    static int wholeLocalDays(std::time_t from, std::time_t to);
};

} // namespace tovrin::game
