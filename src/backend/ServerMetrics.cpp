#include "backend/ServerMetrics.h"

#include "backend/LogBatcher.h"

#include <cstdio>
#include <sstream>

namespace tovrin {

std::string_view ServerMetrics::routeName(ServerRoute route)
{
    switch (route) {
    case ServerRoute::VersionCheck:
        return "version_check";
    case ServerRoute::LogUpload:
        return "log_upload";
    case ServerRoute::Manifest:
        return "manifest";
    case ServerRoute::DataFile:
        return "data_file";
    case ServerRoute::Health:
        return "healthz";
    case ServerRoute::Metrics:
        return "metrics";
    case ServerRoute::Other:
        return "other";
    }
    return "other";
}

std::size_t ServerMetrics::statusIndex(int status)
{
    for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
        if (kStatuses[i] == status) {
            return i;
        }
    }
    return kStatuses.size() - 1;
}

void ServerMetrics::record(ServerRoute route, int status, std::chrono::nanoseconds latency)
{
    RouteCounters& counters = m_routes[static_cast<std::size_t>(route)];
    counters.byStatus[statusIndex(status)].fetch_add(1, std::memory_order_relaxed);
    if (latency.count() < 0) {
        return;
    }
    double seconds = std::chrono::duration<double>(latency).count();
    std::size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) {
        ++bucket;
    }
    counters.latency[bucket].fetch_add(1, std::memory_order_relaxed);
    counters.latencyCount.fetch_add(1, std::memory_order_relaxed);
    counters.latencySumNanos.fetch_add(
        static_cast<std::uint64_t>(latency.count()), std::memory_order_relaxed);
}

std::uint64_t ServerMetrics::requests(ServerRoute route, int status) const
{
    return m_routes[static_cast<std::size_t>(route)].byStatus[statusIndex(status)].load();
}

std::string ServerMetrics::render(const LogBatcherStats& logs) const
{
    std::ostringstream out;
    out << "# HELP tovrin_http_requests_total Requests answered, by route and status code.\n"
           "# TYPE tovrin_http_requests_total counter\n";
    for (std::size_t r = 0; r < kRoutes; ++r) {
        auto name = routeName(static_cast<ServerRoute>(r));
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            std::uint64_t value = m_routes[r].byStatus[s].load(std::memory_order_relaxed);
            if (value == 0) {
                continue;
            }
            out << "tovrin_http_requests_total{route=\"" << name << "\",code=\"";
            if (kStatuses[s] == 0) {
                out << "other";
            } else {
                out << kStatuses[s];
            }
            out << "\"} " << value << "\n";
        }
    }
    out << "# HELP tovrin_http_request_duration_seconds Time from routing to the answer written.\n"
           "# TYPE tovrin_http_request_duration_seconds histogram\n";
    char number[32];
    for (std::size_t r = 0; r < kRoutes; ++r) {
        const RouteCounters& counters = m_routes[r];
        std::uint64_t count = counters.latencyCount.load(std::memory_order_relaxed);
        if (count == 0) {
            continue;
        }
        auto name = routeName(static_cast<ServerRoute>(r));
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b < kBuckets.size(); ++b) {
            cumulative += counters.latency[b].load(std::memory_order_relaxed);
            std::snprintf(number, sizeof number, "%g", kBuckets[b]);
            out << "tovrin_http_request_duration_seconds_bucket{route=\"" << name << "\",le=\"" << number
                << "\"} " << cumulative << "\n";
        }
        cumulative += counters.latency[kBuckets.size()].load(std::memory_order_relaxed);
        out << "tovrin_http_request_duration_seconds_bucket{route=\"" << name << "\",le=\"+Inf\"} "
            << cumulative << "\n";
        std::snprintf(number, sizeof number, "%.9f",
            static_cast<double>(counters.latencySumNanos.load(std::memory_order_relaxed)) / 1e9);
        out << "tovrin_http_request_duration_seconds_sum{route=\"" << name << "\"} " << number << "\n";
        out << "tovrin_http_request_duration_seconds_count{route=\"" << name << "\"} " << cumulative << "\n";
    }
    out << "# HELP tovrin_logs_accepted_total Logs queued for storage.\n"
           "# TYPE tovrin_logs_accepted_total counter\n"
        << "tovrin_logs_accepted_total " << logs.accepted << "\n"
        << "# HELP tovrin_logs_refused_total Logs refused because the queue was full (answered 503).\n"
           "# TYPE tovrin_logs_refused_total counter\n"
        << "tovrin_logs_refused_total " << logs.refused << "\n"
        << "# HELP tovrin_logs_stored_total Logs written to the store.\n"
           "# TYPE tovrin_logs_stored_total counter\n"
        << "tovrin_logs_stored_total " << logs.stored << "\n"
        << "# HELP tovrin_logs_dropped_total Logs the store refused or that were given up at shutdown.\n"
           "# TYPE tovrin_logs_dropped_total counter\n"
        << "tovrin_logs_dropped_total " << logs.dropped << "\n"
        << "# HELP tovrin_log_store_errors_total Failed store transactions (retried).\n"
           "# TYPE tovrin_log_store_errors_total counter\n"
        << "tovrin_log_store_errors_total " << logs.storeErrors << "\n"
        << "# HELP tovrin_log_batches_total Store transactions written.\n"
           "# TYPE tovrin_log_batches_total counter\n"
        << "tovrin_log_batches_total " << logs.batches << "\n"
        << "# HELP tovrin_log_commit_seconds_total Time spent in the store's commits.\n"
           "# TYPE tovrin_log_commit_seconds_total counter\n"
        << "tovrin_log_commit_seconds_total " << logs.commitSeconds << "\n"
        << "# HELP tovrin_log_syncs_total Syncs of committed logs to the disk apart from the commit "
           "(SQLite).\n"
           "# TYPE tovrin_log_syncs_total counter\n"
        << "tovrin_log_syncs_total " << logs.syncs << "\n"
        << "# HELP tovrin_log_sync_seconds_total Time spent in those syncs.\n"
           "# TYPE tovrin_log_sync_seconds_total counter\n"
        << "tovrin_log_sync_seconds_total " << logs.syncSeconds << "\n"
        << "# HELP tovrin_log_queue_seconds_total Time logs waited in the queue for a writer, summed over "
           "logs.\n"
           "# TYPE tovrin_log_queue_seconds_total counter\n"
        << "tovrin_log_queue_seconds_total " << logs.queueSeconds << "\n"
        << "# HELP tovrin_log_sync_wait_seconds_total Time committed batches waited for a sync to begin, "
           "summed over batches.\n"
           "# TYPE tovrin_log_sync_wait_seconds_total counter\n"
        << "tovrin_log_sync_wait_seconds_total " << logs.syncWaitSeconds << "\n"
        << "# HELP tovrin_log_queue_depth Logs waiting for the store.\n"
           "# TYPE tovrin_log_queue_depth gauge\n"
        << "tovrin_log_queue_depth " << logs.queued << "\n";
    return out.str();
}

} // namespace tovrin
