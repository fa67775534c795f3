/*
 * Breaks a time into local fields with localtime_r, which uses no shared static buffer, then
 * formats them.
 */
#include "game/onboarding/LocalDateTimeText.h"

namespace tovrin::game {

std::string localDateTimeText(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
    return buffer;
}

} // namespace tovrin::game
