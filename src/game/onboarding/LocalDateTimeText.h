#pragma once
// The local date and time as the start screen stamps it into "login_date":
// "2026/12/24 05:00:00", to the second, in the local time zone.

#include <ctime>
#include <string>

namespace tovrin::game {

std::string localDateTimeText(std::time_t when);

} // namespace tovrin::game
