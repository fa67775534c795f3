#include "backend/LogBatcher.h"

#include "backend/LogStore.h"

namespace tovrin {

namespace {
// How long stop() keeps retrying a failing store before it gives the queue up.
constexpr auto kStopRetryLimit = std::chrono::seconds(5);
constexpr auto kFirstRetryDelay = std::chrono::milliseconds(50);
constexpr auto kLongestRetryDelay = std::chrono::milliseconds(2000);
constexpr int kSyncThreads = 2;

std::uint64_t nanosSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count());
}
} // namespace

// A batch committed and not yet synced, with its number in commit order.
struct LogBatcher::Committed {
    std::uint64_t number;
    std::size_t rows;
    std::chrono::steady_clock::time_point at; // when its commit ended
    std::vector<Stored> answers;
    std::multiset<std::uint64_t>::iterator inFlight;
};

LogBatcher::LogBatcher(LogStore& store, std::size_t capacity, std::chrono::milliseconds batchDelay,
    std::size_t batchMax, Reporter report, int writers)
    : m_store(store)
    , m_capacity(capacity)
    , m_batchDelay(batchDelay)
    , m_batchMax(batchMax == 0 ? 1 : batchMax)
    , m_report(std::move(report))
    , m_syncApart(store.syncsApart())
{
    for (int i = 0; m_syncApart && i < kSyncThreads; ++i) {
        m_syncers.emplace_back([this] { syncLoop(); });
    }
    for (int i = 0; i < std::max(1, writers); ++i) {
        m_writers.emplace_back([this] { run(); });
    }
}

LogBatcher::~LogBatcher()
{
    stop();
}

bool LogBatcher::push(LogRecord record, Stored stored)
{
    auto now = std::chrono::steady_clock::now();
    std::size_t size;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() >= m_capacity) {
            m_refused.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        m_queue.push_back({ ++m_pushed, now, std::move(record), std::move(stored) });
        size = m_queue.size();
    }
    // A writer sleeps while the queue is empty, or until the oldest queued
    // log's deadline; one needs waking only for the first log of a batch and
    // when a batch is full.
    if (size == 1 || size == m_batchMax) {
        m_wake.notify_one();
    }
    return true;
}

void LogBatcher::flush()
{
    std::unique_lock lock(m_mutex);
    std::uint64_t target = m_pushed;
    ++m_flushing;
    m_wake.notify_all();
    m_done.wait(lock, [&] {
        return (m_queue.empty() || m_queue.front().sequence > target)
            && (m_inFlight.empty() || *m_inFlight.begin() > target);
    });
    --m_flushing;
}

void LogBatcher::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_giveUpAt = std::chrono::steady_clock::now() + kStopRetryLimit;
    m_stopRequested = true;
    m_wake.notify_all();
    for (std::thread& writer : m_writers) {
        if (writer.joinable()) {
            writer.join();
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_syncStopping = true; // the writers have ended: no batch is committed after this
    }
    m_syncWake.notify_all();
    for (std::thread& syncer : m_syncers) {
        if (syncer.joinable()) {
            syncer.join();
        }
    }
}

LogBatcherStats LogBatcher::stats() const
{
    LogBatcherStats out;
    {
        std::lock_guard lock(m_mutex);
        out.accepted = m_pushed;
        out.queued = m_queue.size();
    }
    out.refused = m_refused.load();
    out.stored = m_stored.load();
    out.dropped = m_dropped.load();
    out.storeErrors = m_storeErrors.load();
    out.batches = m_batches.load();
    out.syncs = m_syncs.load();
    out.commitSeconds = static_cast<double>(m_commitNanos.load()) * 1e-9;
    out.syncSeconds = static_cast<double>(m_syncNanos.load()) * 1e-9;
    out.queueSeconds = static_cast<double>(m_queueNanos.load()) * 1e-9;
    out.syncWaitSeconds = static_cast<double>(m_syncWaitNanos.load()) * 1e-9;
    return out;
}

void LogBatcher::run()
{
    std::vector<LogRecord> batch;
    std::vector<Stored> answers;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            break; // stopping, and everything is written
        }
        // A log whose sender waits for its commit is written at once, with
        // whatever else waits; only queued logs are gathered for a while.
        if (!m_queue.front().stored) {
            auto deadline = m_queue.front().at + m_batchDelay;
            m_wake.wait_until(
                lock, deadline, [&] { return m_stopping || m_queue.size() >= m_batchMax || m_flushing > 0; });
            if (m_queue.empty()) {
                continue; // another writer took them
            }
        }
        // A log committed now is covered by the next sync to begin, whatever is
        // running: waiting to gather a larger commit would only hold it back
        // (measured: a log then waited a commit longer and fewer were answered).
        std::size_t take = std::min(m_queue.size(), m_batchMax);
        auto inFlight = m_inFlight.insert(m_queue.front().sequence);
        batch.clear();
        answers.clear();
        batch.reserve(take);
        answers.reserve(take);
        auto takenAt = std::chrono::steady_clock::now();
        std::uint64_t waited = 0;
        for (std::size_t i = 0; i < take; ++i) {
            waited += static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(takenAt - m_queue[i].at).count());
            batch.push_back(std::move(m_queue[i].record));
            answers.push_back(std::move(m_queue[i].stored));
        }
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
        m_queueNanos.fetch_add(waited, std::memory_order_relaxed);
        lock.unlock();
        bool handedOn = storeBatch(batch, answers, inFlight);
        answers.clear(); // a callback may hold what its sender needs released
        lock.lock();
        if (!handedOn) {
            m_inFlight.erase(inFlight);
            m_done.notify_all();
        }
    }
}

void LogBatcher::syncLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_syncWake.wait(lock, [&] { return m_syncStopping || m_committedCount > m_syncClaimed; });
        if (m_committedCount == m_syncClaimed) {
            break; // stopping, and every batch is covered by a sync begun
        }
        std::uint64_t target = m_committedCount;
        auto started = std::chrono::steady_clock::now();
        std::uint64_t waited = 0;
        for (const Committed& batch : m_committed) {
            if (batch.number > m_syncClaimed) {
                waited += static_cast<std::uint64_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(started - batch.at).count());
            }
        }
        m_syncWaitNanos.fetch_add(waited, std::memory_order_relaxed);
        m_syncClaimed = target;
        lock.unlock();
        StoreResult result = m_store.syncCommitted();
        m_syncNanos.fetch_add(nanosSince(started));
        m_syncs.fetch_add(1);
        lock.lock();
        // Another sync begun later may have ended first and answered these already.
        std::vector<Committed> synced;
        while (!m_committed.empty() && m_committed.front().number <= target) {
            synced.push_back(std::move(m_committed.front()));
            m_committed.pop_front();
        }
        lock.unlock();
        if (!result.ok() && m_report) {
            m_report("log store: " + result.error);
        }
        for (Committed& batch : synced) {
            // The rows are committed either way; an answer is "ok" only once synced.
            m_stored.fetch_add(batch.rows);
            m_batches.fetch_add(1);
            for (Stored& stored : batch.answers) {
                if (!stored) {
                    continue;
                }
                if (!result.ok()) {
                    m_refused.fetch_add(1);
                }
                stored(result.ok());
            }
            batch.answers.clear();
        }
        if (!result.ok()) {
            m_storeErrors.fetch_add(1);
        }
        lock.lock();
        for (Committed& batch : synced) {
            m_inFlight.erase(batch.inFlight);
        }
        m_done.notify_all();
    }
}

bool LogBatcher::storeBatch(std::vector<LogRecord>& batch, std::vector<Stored>& answers,
    std::multiset<std::uint64_t>::iterator inFlight)
{
    auto answer = [](Stored& stored, bool ok) {
        if (stored) {
            stored(ok);
        }
    };
    auto retryDelay = kFirstRetryDelay;
    for (;;) {
        auto started = std::chrono::steady_clock::now();
        StoreResult result = m_syncApart ? m_store.commitUnsynced(batch) : m_store.append(batch);
        m_commitNanos.fetch_add(nanosSince(started));
        if (result.ok() && m_syncApart) {
            {
                std::lock_guard lock(m_mutex);
                m_committed.push_back({ ++m_committedCount, batch.size(), std::chrono::steady_clock::now(),
                    std::move(answers), inFlight });
            }
            m_syncWake.notify_one();
            return true;
        }
        if (result.ok()) {
            m_stored.fetch_add(batch.size());
            m_batches.fetch_add(1);
            for (Stored& stored : answers) {
                answer(stored, true);
            }
            return false;
        }
        m_storeErrors.fetch_add(1);
        if (m_report) {
            m_report("log store: " + result.error);
        }
        if (result.rejectedRows) {
            // The store is up but refuses something in the batch: keep every row it takes.
            for (std::size_t i = 0; i < batch.size(); ++i) {
                StoreResult single = m_store.append({ batch[i] });
                if (single.ok()) {
                    m_stored.fetch_add(1);
                } else if (answers[i]) {
                    m_refused.fetch_add(1);
                } else {
                    m_dropped.fetch_add(1);
                    if (m_report) {
                        m_report("log store: dropped a log from " + batch[i].address + ": " + single.error);
                    }
                }
                answer(answers[i], single.ok());
            }
            m_batches.fetch_add(1);
            return false;
        }
        // Senders waiting for the commit learn at once that it failed; only logs
        // already answered "ok" are kept for the next try.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (answers[i]) {
                m_refused.fetch_add(1);
                answer(answers[i], false);
            } else {
                if (kept != i) {
                    batch[kept] = std::move(batch[i]);
                }
                ++kept;
            }
        }
        batch.resize(kept);
        answers.assign(kept, Stored());
        if (batch.empty()) {
            return false;
        }
        if (m_stopRequested && std::chrono::steady_clock::now() >= m_giveUpAt) {
            m_dropped.fetch_add(batch.size());
            if (m_report) {
                m_report("log store: gave up on " + std::to_string(batch.size()) + " logs at stop");
            }
            return false;
        }
        std::this_thread::sleep_for(retryDelay);
        retryDelay = std::min(retryDelay * 2, kLongestRetryDelay);
    }
}

} // namespace tovrin
