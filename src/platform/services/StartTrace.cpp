/*
 * Times the steps of the start on the monotonic clock. One shared Trace, made at first use, holds
 * the time of the last mark; each mark stores the time since then under its step's name and moves
 * it forward. report prints the list once and closes it, so marks after it are dropped.
 */
#include "platform/services/StartTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovrin {

namespace {

struct Trace {
    // Looked up once, when the trace is first used; changing the variable later has no effect.
    bool enabled = std::getenv("TOVRIN_TRACE_START") != nullptr;
    bool reported = false;
    double origin = processStartSeconds();
    // Must stay below origin: members are initialised in the order they are declared, and this one
    // copies it.
    double last = origin;
    std::mutex mutex;
    std::vector<std::pair<std::string, double>> steps;

    static double now()
    {
        timespec t {};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    // The process's start on the monotonic clock (/proc/self/stat counts clock
    // ticks since boot, which CLOCK_BOOTTIME also counts); now when unknown.
    static double processStartSeconds()
    {
        double current = now();
        std::FILE* stat = std::fopen("/proc/self/stat", "r");
        if (!stat)
            return current;
        char buffer[1024];
        std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[got] = '\0';
        // Field 22 (starttime) counts from the field after the command's ')'.
        char* at = std::strrchr(buffer, ')');
        if (!at)
            return current;
        // Counting starts at 2 on the ')', and each space opens the next field, so when the count
        // reaches 22 the number begins at p + 1.
        int field = 2;
        for (char* p = at + 1; *p && field < 22; ++p)
            if (*p == ' ' && ++field == 22) {
                double ticks = std::strtod(p + 1, nullptr);
                timespec boot {};
#ifdef CLOCK_BOOTTIME
                ::clock_gettime(CLOCK_BOOTTIME, &boot);
#else
                return current;
#endif
                // With 100 ticks a second, 500.0 s since boot and a start at tick 49800, the
                // process is 500.0 - 498.0 = 2.0 s old.
                double sinceStart
                    = static_cast<double>(boot.tv_sec) + boot.tv_nsec / 1e9 - ticks / ::sysconf(_SC_CLK_TCK);
                return current - std::max(0.0, sinceStart);
            }
        return current;
    }
};

Trace& trace()
{
    static Trace instance;
    return instance;
}

} // namespace

void StartTrace::mark(std::string_view step)
{
    Trace& t = trace();
    if (!t.enabled)
        return;
    std::lock_guard lock(t.mutex);
    if (t.reported)
        return;
    double at = Trace::now();
    t.steps.emplace_back(std::string(step), at - t.last);
    t.last = at;
}

void StartTrace::report()
{
    Trace& t = trace();
    if (!t.enabled)
        return;
    std::lock_guard lock(t.mutex);
    if (t.reported)
        return;
    t.reported = true;
    for (const auto& [step, seconds] : t.steps)
        std::fprintf(stderr, "start: %s %.1f\n", step.c_str(), seconds * 1000);
    // The total ends at the last mark, not at this call.
    std::fprintf(stderr, "start: total %.1f\n", (t.last - t.origin) * 1000);
}

} // namespace tovrin
