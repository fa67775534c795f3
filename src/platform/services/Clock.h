#pragma once
// The wall clock the game sees. Local dates and times are derived from it with
// the C library's local-time functions, so the time zone (TZ) is honoured.
// The frame clock is separate: it lives in Scene and drives routines and fades.

#include <ctime>

namespace tovrin {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the epoch (UTC). Fractions are kept for the scripted clock.
    virtual double now() const = 0;
    std::time_t nowSeconds() const { return static_cast<std::time_t>(now()); }
    // Called by the runtime with the frame time that passed; the system clock ignores it.
    virtual void advance(double seconds) { }
};

class SystemClock final : public Clock {
public:
    double now() const override;
};

// A clock set by tests and play scripts; it runs on with the frame time.
class ScriptedClock final : public Clock {
public:
    explicit ScriptedClock(double epochSeconds = 1798095600.0) // 2026-12-24 05:00 UTC
        : m_now(epochSeconds)
    { }
    double now() const override { return m_now; }
    void advance(double seconds) override { m_now += seconds; }
    void set(double epochSeconds) { m_now = epochSeconds; }
    // Sets the clock to a local date and time (interpreted in the current TZ).
    void setLocal(int year, int month, int day, int hour, int minute, int second);

private:
    double m_now;
};

} // namespace tovrin
