/*
 * Supplies wall time as fractional epoch seconds and turns local calendar fields into them.
 */
#include "platform/services/Clock.h"

#include "base/LocalTime.h"

#include <chrono>

namespace tovrin {

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void ScriptedClock::setLocal(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm = LocalTime::fields(year, month, day, hour, minute, second);
    // mktime may rewrite the fields it is given, hence the local `tm`.
    m_now = static_cast<double>(std::mktime(&tm));
}

} // namespace tovrin
