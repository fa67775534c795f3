#include "backend/LogBatcher.h"

#include "backend/LogStore.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace std::chrono_literals;
using namespace tovrin;

namespace {

// A store in memory whose failures and pauses the test decides.
class ScriptedStore final : public LogStore {
public:
    StoreResult append(const std::vector<LogRecord>& records) override
    {
        std::unique_lock lock(m_mutex);
        ++calls;
        m_resume.wait(lock, [&] { return !paused; });
        if (connectionFailures > 0) {
            --connectionFailures;
            return { "connection lost" };
        }
        for (const auto& record : records) {
            if (record.message == "poison") {
                return { "rejected", true };
            }
        }
        for (const auto& record : records) {
            stored.push_back(record.message);
        }
        largestBatch = std::max(largestBatch, records.size());
        return {};
    }
    std::int64_t count(std::string&) override
    {
        std::lock_guard lock(m_mutex);
        return static_cast<std::int64_t>(stored.size());
    }
    std::vector<LogRecord> newest(std::size_t, std::string&) override { return {}; }
    std::string name() const override { return "scripted"; }

    void pause()
    {
        std::lock_guard lock(m_mutex);
        paused = true;
    }
    int callCount()
    {
        std::lock_guard lock(m_mutex);
        return calls;
    }
    void resume()
    {
        {
            std::lock_guard lock(m_mutex);
            paused = false;
        }
        m_resume.notify_all();
    }

    int connectionFailures = 0;
    bool paused = false;
    int calls = 0;
    std::size_t largestBatch = 0;
    std::vector<std::string> stored;

private:
    std::mutex m_mutex;
    std::condition_variable m_resume;
};

LogRecord record(std::string message)
{
    LogRecord out;
    out.message = std::move(message);
    out.address = "127.0.0.1";
    return out;
}

} // namespace

TEST(LogBatcherTest, FailingStoreIsRetriedAndNothingIsLost)
{
    ScriptedStore store;
    store.connectionFailures = 3;
    LogBatcher batcher(store, 1000, 1ms, 100, [](const std::string&) {});
    for (int i = 0; i < 250; ++i) {
        ASSERT_TRUE(batcher.push(record("m" + std::to_string(i))));
    }
    batcher.flush();
    auto stats = batcher.stats();
    EXPECT_EQ(stats.stored, 250u);
    EXPECT_EQ(stats.storeErrors, 3u);
    EXPECT_EQ(stats.dropped, 0u);
    ASSERT_EQ(store.stored.size(), 250u);
    EXPECT_EQ(store.stored.front(), "m0"); // order kept
    EXPECT_EQ(store.stored.back(), "m249");
    EXPECT_LE(store.largestBatch, 100u);
}

TEST(LogBatcherTest, FullQueueRefusesInsteadOfDropping)
{
    ScriptedStore store;
    store.pause();
    LogBatcher batcher(store, 10, 1ms, 5, [](const std::string&) {});
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        accepted += batcher.push(record("m")) ? 1 : 0;
    }
    // At most one batch is out with the store; the queue holds the capacity.
    EXPECT_GE(accepted, 10);
    EXPECT_LE(accepted, 15);
    store.resume();
    batcher.flush();
    auto stats = batcher.stats();
    EXPECT_EQ(stats.refused, static_cast<std::uint64_t>(40 - accepted));
    EXPECT_EQ(stats.stored, static_cast<std::uint64_t>(accepted));
}

TEST(LogBatcherTest, RowTheStoreRefusesIsDroppedAloneAndReported)
{
    ScriptedStore store;
    std::vector<std::string> reports;
    LogBatcher batcher(store, 100, 50ms, 100, [&](const std::string& m) { reports.push_back(m); });
    batcher.push(record("a"));
    batcher.push(record("poison"));
    batcher.push(record("b"));
    batcher.flush();
    EXPECT_EQ(store.stored, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(batcher.stats().dropped, 1u);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("dropped"), std::string::npos);
}

TEST(LogBatcherTest, QueuedLogsAreWrittenWithoutAFlushAndAtStop)
{
    ScriptedStore store;
    {
        LogBatcher batcher(store, 100, 10ms, 1000, [](const std::string&) {});
        batcher.push(record("by deadline"));
        // The writer wakes at the oldest log's deadline on its own.
        for (int i = 0; i < 500 && batcher.stats().stored == 0; ++i) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(batcher.stats().stored, 1u);
        store.pause();
        batcher.push(record("at stop 1"));
        batcher.push(record("at stop 2"));
        store.resume();
        batcher.stop();
        EXPECT_FALSE(batcher.push(record("after stop")));
    }
    EXPECT_EQ(store.stored, (std::vector<std::string> { "by deadline", "at stop 1", "at stop 2" }));
}

namespace {

// Answers of durable pushes, with what the store held when each came.
struct Answers {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, bool>> got; // message, stored
    std::vector<bool> inStoreWhenAnswered;

    LogBatcher::Stored callbackFor(const ScriptedStore& store, std::string message)
    {
        return [this, &store, message](bool stored) {
            bool present = std::find(store.stored.begin(), store.stored.end(), message) != store.stored.end();
            std::lock_guard lock(mutex);
            got.emplace_back(message, stored);
            inStoreWhenAnswered.push_back(present);
            changed.notify_all();
        };
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return got.size() >= count; });
    }
};

} // namespace

TEST(LogBatcherTest, DurablePushIsAnsweredAfterItsCommitWithoutTheBatchDelay)
{
    ScriptedStore store;
    Answers answers;
    // An hour of batch delay: a durable log must not wait for it.
    LogBatcher batcher(store, 1000, std::chrono::hours(1), 1000, [](const std::string&) {});
    store.pause();
    ASSERT_TRUE(batcher.push(record("first"), answers.callbackFor(store, "first")));
    for (int i = 0; i < 50 && store.callCount() == 0; ++i) {
        std::this_thread::sleep_for(5ms);
    }
    // These arrive while the first commit is held: they form the next batch together.
    for (int i = 0; i < 50; ++i) {
        std::string message = "m" + std::to_string(i);
        ASSERT_TRUE(batcher.push(record(message), answers.callbackFor(store, message)));
    }
    std::this_thread::sleep_for(20ms);
    {
        std::lock_guard lock(answers.mutex);
        EXPECT_TRUE(answers.got.empty()) << "answered before the commit";
    }
    store.resume();
    ASSERT_TRUE(answers.waitFor(51));
    std::lock_guard lock(answers.mutex);
    for (std::size_t i = 0; i < answers.got.size(); ++i) {
        EXPECT_TRUE(answers.got[i].second) << answers.got[i].first;
        EXPECT_TRUE(answers.inStoreWhenAnswered[i]) << answers.got[i].first;
    }
    EXPECT_EQ(store.callCount(), 2);
    EXPECT_EQ(store.largestBatch, 50u);
}

TEST(LogBatcherTest, DurablePushIsToldOfAFailedCommitAndNotRetried)
{
    ScriptedStore store;
    store.connectionFailures = 1;
    Answers answers;
    LogBatcher batcher(store, 1000, 1ms, 1000, [](const std::string&) {});
    store.pause();
    batcher.push(record("a"), answers.callbackFor(store, "a"));
    batcher.push(record("b"), answers.callbackFor(store, "b"));
    for (int i = 0; i < 50 && store.callCount() == 0; ++i) {
        std::this_thread::sleep_for(5ms);
    }
    batcher.push(record("queued")); // answered by its caller already: kept and retried
    store.resume();
    batcher.flush();
    ASSERT_TRUE(answers.waitFor(2));
    std::lock_guard lock(answers.mutex);
    // "a" alone went into the failing transaction, or "a" and "b" together.
    for (const auto& [message, stored] : answers.got) {
        bool present = std::find(store.stored.begin(), store.stored.end(), message) != store.stored.end();
        EXPECT_EQ(stored, present) << message;
    }
    EXPECT_FALSE(answers.got[0].second);
    EXPECT_NE(std::find(store.stored.begin(), store.stored.end(), "queued"), store.stored.end());
    EXPECT_EQ(batcher.stats().refused, answers.got[1].second ? 1u : 2u);
}

namespace {

// A store that commits apart from its sync, like SQLite: the test holds the
// syncs and sees which commits each one covered.
class SyncApartStore final : public LogStore {
public:
    StoreResult append(const std::vector<LogRecord>& records) override
    {
        StoreResult result = commitUnsynced(records);
        return result.ok() ? syncCommitted() : result;
    }
    bool syncsApart() const override { return true; }
    StoreResult commitUnsynced(const std::vector<LogRecord>& records) override
    {
        std::lock_guard lock(mutex);
        for (const auto& record : records) {
            committed.push_back(record.message);
        }
        return {};
    }
    StoreResult syncCommitted() override
    {
        std::unique_lock lock(mutex);
        std::size_t covers = committed.size(); // what was committed before the sync began
        ++syncsBegun;
        changed.notify_all();
        changed.wait(lock, [&] { return syncsAllowed > 0; });
        --syncsAllowed;
        if (failSyncs) {
            return { "sync failed" };
        }
        durable = std::max(durable, covers);
        return {};
    }
    std::int64_t count(std::string&) override { return 0; }
    std::vector<LogRecord> newest(std::size_t, std::string&) override { return {}; }
    std::string name() const override { return "sync apart"; }

    void allowSyncs(int n)
    {
        std::lock_guard lock(mutex);
        syncsAllowed += n;
        changed.notify_all();
    }
    bool waitForSyncsBegun(int n)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return syncsBegun >= n; });
    }
    bool isDurable(const std::string& message)
    {
        std::lock_guard lock(mutex);
        auto at = std::find(committed.begin(), committed.end(), message);
        return at != committed.end() && static_cast<std::size_t>(at - committed.begin()) < durable;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> committed;
    std::size_t durable = 0; // the first `durable` committed rows are synced
    int syncsBegun = 0;
    int syncsAllowed = 0;
    bool failSyncs = false;
};

} // namespace

// Every answer comes after a sync that began after its log was committed, never
// from a sync that was already running; the writer goes on committing meanwhile.
TEST(LogBatcherTest, AnswerWaitsForASyncBegunAfterItsCommit)
{
    SyncApartStore store;
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::pair<std::string, bool>> got; // message, durable when answered
    auto callback = [&](std::string message) {
        return [&, message](bool ok) {
            bool durable = store.isDurable(message);
            std::lock_guard lock(mutex);
            got.emplace_back(message, ok && durable);
            answered.notify_all();
        };
    };
    LogBatcher batcher(store, 1000, std::chrono::hours(1), 1000, [](const std::string&) {});
    ASSERT_TRUE(batcher.push(record("first"), callback("first")));
    ASSERT_TRUE(store.waitForSyncsBegun(1)); // "first" is committed, its sync held
    ASSERT_TRUE(batcher.push(record("second"), callback("second")));
    ASSERT_TRUE(store.waitForSyncsBegun(2)); // committed during the first sync: a second sync
    store.allowSyncs(1); // either sync may be the one that ends: the first covers "first" alone
    std::this_thread::sleep_for(20ms);
    {
        std::lock_guard lock(mutex);
        for (const auto& [message, durable] : got) {
            EXPECT_TRUE(durable) << message << " answered before a sync covered it";
        }
    }
    store.allowSyncs(100);
    batcher.flush();
    std::lock_guard lock(mutex);
    ASSERT_EQ(got.size(), 2u);
    for (const auto& [message, durable] : got) {
        EXPECT_TRUE(durable) << message;
    }
    EXPECT_EQ(batcher.stats().stored, 2u);
}

TEST(LogBatcherTest, FailedSyncAnswersItsLogsAsNotStored)
{
    SyncApartStore store;
    store.failSyncs = true;
    store.allowSyncs(100);
    std::mutex mutex;
    std::vector<bool> got;
    LogBatcher batcher(store, 1000, std::chrono::hours(1), 1000, [](const std::string&) {});
    ASSERT_TRUE(batcher.push(record("a"), [&](bool ok) {
        std::lock_guard lock(mutex);
        got.push_back(ok);
    }));
    batcher.flush();
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, std::vector<bool> { false });
    EXPECT_EQ(batcher.stats().refused, 1u);
    EXPECT_EQ(batcher.stats().storeErrors, 1u);
}
