#pragma once
// A local date and time as the C library's calendar fields, built in one
// place: the year and month as people write them (2026, 12), daylight saving
// left for mktime to work out.

#include <ctime>

namespace tovrin {

class LocalTime {
public:
    static std::tm fields(int year, int month, int day, int hour, int minute, int second);
};

} // namespace tovrin
