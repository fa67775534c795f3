#pragma once
// Request counts and latencies of GameServer, written out in the Prometheus text
// format at GET /metrics. Counters are lock-free atomics, so recording costs a
// few nanoseconds on every request. Routes and status codes are fixed sets, so a
// client that asks for many odd paths cannot grow the output.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin {

struct LogBatcherStats;

enum class ServerRoute { VersionCheck, LogUpload, Manifest, DataFile, Health, Metrics, Other };

class ServerMetrics {
public:
    // Records one answered request; `latency` is negative when it was not measured.
    void record(ServerRoute route, int status, std::chrono::nanoseconds latency);
    std::string render(const LogBatcherStats& logs) const;

    std::uint64_t requests(ServerRoute route, int status) const;

    static std::string_view routeName(ServerRoute route);

private:
    static constexpr std::size_t kRoutes = 7;
    static constexpr std::array<int, 12> kStatuses { 200, 206, 304, 400, 403, 404, 405, 413, 429, 500, 503,
        0 };
    static constexpr std::array<double, 14> kBuckets { 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
        0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.5 };
    static std::size_t statusIndex(int status);

    struct RouteCounters {
        std::array<std::atomic<std::uint64_t>, kStatuses.size()> byStatus {};
        std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> latency {}; // last: above every bucket
        std::atomic<std::uint64_t> latencyCount { 0 };
        std::atomic<std::uint64_t> latencySumNanos { 0 };
    };
    std::array<RouteCounters, kRoutes> m_routes {};
};

} // namespace tovrin
