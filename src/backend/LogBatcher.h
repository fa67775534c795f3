#pragma once
// The queue between the log endpoint and the store, written by one writer thread.
//
// A log pushed with a `Stored` callback is acknowledged after its commit (group
// commit): the writer takes every log waiting (up to `batchMax`) as soon as one
// waits, stores them in one transaction and then calls their callbacks, so logs
// that arrive during a commit form the next batch, and an idle writer adds no
// delay. When that transaction fails, the callbacks are told so at once and
// those logs are not retried (their senders were not told "ok" and may resend).
//
// A log pushed without a callback is answered by the caller once queued; the
// writer then waits until `batchMax` logs wait or the oldest has waited
// `batchDelay`, and a failing store keeps its batch and is retried, so such a
// log reaches the store at most `batchDelay` plus one commit after it was pushed
// while the store keeps up (a crash loses what was queued).
//
// Several writers (for a store that takes transactions side by side, such as
// PostgreSQL) each take what waits when they are free, so one commit's wait
// overlaps the next; logs of different writers may then be stored out of order.
//
// For a store that syncs apart from its commit (SQLite), the writer commits a
// batch and hands it to two sync threads: a sync started after a batch's commit
// makes it durable, and only then are its answers (and its stored count) given,
// while the writer already commits the next batch. A second sync may start
// while the first is running, so a batch committed during a sync waits for no
// more than its own. The writer commits whatever waits as soon as it is free,
// so a log is committed before the next sync begins.
//
// A full queue refuses new logs (the endpoint answers 503) instead of losing
// them silently. stop() writes everything still queued before it returns.

#include "backend/LogRecord.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tovrin {

class LogStore;

struct LogBatcherStats {
    std::uint64_t accepted = 0; // queued
    std::uint64_t refused = 0; // queue full, or (acknowledged after commit) the transaction failed
    std::uint64_t stored = 0;
    std::uint64_t dropped = 0; // refused by the store row by row, or given up at stop
    std::uint64_t storeErrors = 0; // failed transactions (each retried)
    std::uint64_t batches = 0;
    std::uint64_t syncs = 0; // syncs apart from the commit (SQLite)
    double commitSeconds = 0; // time in the store's commits, summed
    double syncSeconds = 0; // time in the syncs apart from the commit, summed
    double queueSeconds = 0; // time from a log's queueing to its batch's commit begun, summed over logs
    double syncWaitSeconds = 0; // time from a batch's commit to its sync begun, summed over batches
    std::size_t queued = 0;
};

class LogBatcher {
public:
    using Reporter = std::function<void(const std::string&)>;
    // Called on the writer thread: true once the log is committed, false when it was not stored.
    using Stored = std::function<void(bool stored)>;

    LogBatcher(LogStore& store, std::size_t capacity, std::chrono::milliseconds batchDelay,
        std::size_t batchMax, Reporter report = {}, int writers = 1);
    ~LogBatcher();
    LogBatcher(const LogBatcher&) = delete;
    LogBatcher& operator=(const LogBatcher&) = delete;

    // Queues one log; false when the queue is full or the batcher is stopped
    // (`stored` is then never called).
    bool push(LogRecord record, Stored stored = {});
    // Waits until every log queued before the call has been stored (or dropped).
    void flush();
    // Stores what is queued and ends the writer thread. Later pushes are refused.
    void stop();

    LogBatcherStats stats() const;

private:
    struct Committed;
    void run();
    void syncLoop();
    // True when the batch was handed to the sync threads, which then answer it.
    bool storeBatch(std::vector<LogRecord>& batch, std::vector<Stored>& answers,
        std::multiset<std::uint64_t>::iterator inFlight);

    LogStore& m_store;
    const std::size_t m_capacity;
    const std::chrono::milliseconds m_batchDelay;
    const std::size_t m_batchMax;
    Reporter m_report;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    struct Queued {
        std::uint64_t sequence;
        std::chrono::steady_clock::time_point at;
        LogRecord record;
        Stored stored;
    };
    std::deque<Queued> m_queue;
    std::uint64_t m_pushed = 0; // the sequence number of the last log queued
    std::multiset<std::uint64_t> m_inFlight; // the first sequence number of each batch being written
    int m_flushing = 0; // callers waiting in flush()
    bool m_stopping = false;
    std::atomic<bool> m_stopRequested { false };
    std::chrono::steady_clock::time_point m_giveUpAt; // written before m_stopRequested is set

    std::atomic<std::uint64_t> m_refused { 0 };
    std::atomic<std::uint64_t> m_stored { 0 };
    std::atomic<std::uint64_t> m_dropped { 0 };
    std::atomic<std::uint64_t> m_storeErrors { 0 };
    std::atomic<std::uint64_t> m_batches { 0 };
    std::atomic<std::uint64_t> m_syncs { 0 };
    std::atomic<std::uint64_t> m_commitNanos { 0 };
    std::atomic<std::uint64_t> m_syncNanos { 0 };
    std::atomic<std::uint64_t> m_queueNanos { 0 };
    std::atomic<std::uint64_t> m_syncWaitNanos { 0 };

    // Batches committed and waiting for a sync (guarded by m_mutex).
    const bool m_syncApart;
    std::deque<Committed> m_committed;
    std::uint64_t m_committedCount = 0; // batches committed so far
    std::uint64_t m_syncClaimed = 0; // batches covered by a sync begun
    bool m_syncStopping = false;
    std::condition_variable m_syncWake;
    std::vector<std::thread> m_writers;
    std::vector<std::thread> m_syncers;
};

} // namespace tovrin
