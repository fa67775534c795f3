#pragma once
// The queue between the log endpoint and the store. A request only appends to an
// in-memory queue and is answered at once; one writer thread stores what has
// gathered in one transaction as soon as `batchMax` logs wait or the oldest has
// waited `batchDelay`, whichever comes first. So an accepted log reaches the
// store at most `batchDelay` plus one commit after it was posted (while the store
// keeps up). A full queue refuses new logs (the endpoint answers 503) instead of
// losing them silently. A store that fails keeps its batch and is retried;
// stop() writes everything still queued before it returns.

#include "backend/LogRecord.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovrin {

class LogStore;

struct LogBatcherStats {
    std::uint64_t accepted = 0; // queued
    std::uint64_t refused = 0; // queue full
    std::uint64_t stored = 0;
    std::uint64_t dropped = 0; // refused by the store row by row, or given up at stop
    std::uint64_t storeErrors = 0; // failed transactions (each retried)
    std::uint64_t batches = 0;
    std::size_t queued = 0;
};

class LogBatcher {
public:
    using Reporter = std::function<void(const std::string&)>;

    LogBatcher(LogStore& store, std::size_t capacity, std::chrono::milliseconds batchDelay,
        std::size_t batchMax, Reporter report = {});
    ~LogBatcher();
    LogBatcher(const LogBatcher&) = delete;
    LogBatcher& operator=(const LogBatcher&) = delete;

    // Queues one log; false when the queue is full or the batcher is stopped.
    bool push(LogRecord record);
    // Waits until every log queued before the call has been stored (or dropped).
    void flush();
    // Stores what is queued and ends the writer thread. Later pushes are refused.
    void stop();

    LogBatcherStats stats() const;

private:
    void run();
    void storeBatch(std::vector<LogRecord>& batch);

    LogStore& m_store;
    const std::size_t m_capacity;
    const std::chrono::milliseconds m_batchDelay;
    const std::size_t m_batchMax;
    Reporter m_report;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    struct Queued {
        std::chrono::steady_clock::time_point at;
        LogRecord record;
    };
    std::deque<Queued> m_queue;
    std::uint64_t m_pushed = 0; // counts for flush(): queued, and stored or dropped
    std::uint64_t m_finished = 0;
    std::uint64_t m_flushTarget = 0;
    bool m_stopping = false;
    std::atomic<bool> m_stopRequested { false };
    std::chrono::steady_clock::time_point m_giveUpAt; // written before m_stopRequested is set

    std::atomic<std::uint64_t> m_refused { 0 };
    std::atomic<std::uint64_t> m_stored { 0 };
    std::atomic<std::uint64_t> m_dropped { 0 };
    std::atomic<std::uint64_t> m_storeErrors { 0 };
    std::atomic<std::uint64_t> m_batches { 0 };
    std::thread m_writer;
};

} // namespace tovrin
