#include "game/state/DateTimeText.h"

#include "base/LocalTime.h"

#include <cstdio>

namespace tovrin::game {

namespace {

std::tm localTime(std::time_t when)
{
    std::tm tm {};
    localtime_r(&when, &tm);
    return tm;
}

// Seconds since local midnight, read off the local clock face.
long secondsOfDay(const std::tm& tm)
{
    return tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec;
}

// A day number for the local calendar date (days since 1970-01-01, proleptic
// Gregorian), independent of the time zone's offsets.
long dayNumber(const std::tm& tm)
{
    long y = tm.tm_year + 1900;
    long m = tm.tm_mon + 1;
    long d = tm.tm_mday;
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool digits(std::string_view text, size_t at, size_t count, int& out)
{
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string DateTimeText::format(std::time_t when)
{
    std::tm tm = localTime(when);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
        tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::optional<std::time_t> DateTimeText::parse(std::string_view text, std::optional<std::time_t> now)
{
    // "YYYY-MM-DD HH:MM:SS", exactly.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day)
        || !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::tm tm = LocalTime::fields(year, month, day, hour, minute, second);
    std::tm asked = tm;
    std::time_t when = std::mktime(&tm);
    if (when == static_cast<std::time_t>(-1) && !(year == 1969 && month == 12 && day == 31))
        return std::nullopt;
    // mktime moves 31 February to March; such a date was never written here.
    if (tm.tm_mday != day || tm.tm_mon != month - 1)
        return std::nullopt;
    // The hour the clocks go back is shown twice: the text names two moments,
    // and mktime picks one of them by its own rule. The later one is meant
    // unless it lies after now (it cannot have been written yet then).
    std::optional<std::time_t> earlier, later;
    for (int dst : { 1, 0 }) {
        std::tm candidate = asked;
        candidate.tm_isdst = dst;
        std::time_t at = std::mktime(&candidate);
        std::tm shown = localTime(at);
        if (shown.tm_isdst != dst || shown.tm_hour != hour || shown.tm_min != minute || shown.tm_mday != day)
            continue;
        if (!earlier || at < *earlier)
            earlier = at;
        if (!later || at > *later)
            later = at;
    }
    if (earlier && later && *earlier != *later)
        return now && *later > *now ? *earlier : *later;
    return when;
}

std::time_t DateTimeText::localDayAt(std::time_t when, int hour, int dayOffset)
{
    std::tm tm = localTime(when);
    tm.tm_mday += dayOffset;
    tm.tm_hour = hour;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

int DateTimeText::wholeLocalDays(std::time_t from, std::time_t to)
{
    std::tm a = localTime(from);
    std::tm b = localTime(to);
    long days = dayNumber(b) - dayNumber(a);
    long clockDiff = secondsOfDay(b) - secondsOfDay(a);
    // Truncate toward zero: a partial day at the end does not count.
    if (days > 0 && clockDiff < 0)
        --days;
    else if (days < 0 && clockDiff > 0)
        ++days;
    return static_cast<int>(days);
}

} // namespace tovrin::game
