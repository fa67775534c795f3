/*
 * Checks a queue that takes results on any thread and runs their callbacks only inside dispatch().
 * A request is entered with add(), which returns its id; progress() and finish() store news under
 * that id, and remove() cancels it. Callbacks may change the queue while it is delivering.
 */
#include "platform/services/HttpDeliveryQueue.h"

#include <gtest/gtest.h>
#include <thread>

using tovrin::HttpDeliveryQueue;
using tovrin::HttpOutcome;
using tovrin::HttpResult;

namespace {
HttpResult answered(std::string body)
{
    HttpResult r;
    r.outcome = HttpOutcome::Answered;
    r.status = 200;
    r.body = std::move(body);
    return r;
}
} // namespace

TEST(HttpDeliveryQueueTest, ResultsFromAnotherThreadArriveInOrderOnDispatch)
{
    HttpDeliveryQueue queue;
    std::vector<std::string> got;
    auto a = queue.add([&](HttpResult r) { got.push_back("a:" + r.body); }, {});
    auto b = queue.add([&](HttpResult r) { got.push_back("b:" + r.body); }, {});
    // Finishes b before a: delivery follows the order of finishing, not of adding.
    std::thread worker([&] {
        queue.finish(b, answered("2"));
        queue.finish(a, answered("1"));
    });
    worker.join();
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(queue.waitForResults(std::chrono::milliseconds(0)));
    queue.dispatch();
    EXPECT_EQ(got, (std::vector<std::string> { "b:2", "a:1" }));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(HttpDeliveryQueueTest, ACompletionThatCancelsAWaitingResultStopsItsDelivery)
{
    HttpDeliveryQueue queue;
    std::uint64_t second = 0;
    int secondCalls = 0, progressCalls = 0;
    // Captures second by reference, because its id exists only after the next add().
    auto first = queue.add([&](HttpResult) { queue.remove(second); }, {});
    second = queue.add(
        [&](HttpResult) { ++secondCalls; }, [&](std::uint64_t, std::uint64_t) { ++progressCalls; });
    queue.finish(first, answered("1"));
    queue.finish(second, answered("2"));
    queue.dispatch();
    EXPECT_EQ(secondCalls, 0);
    // Progress comes before the completions of the same dispatch.
    EXPECT_EQ(progressCalls, 0);
    queue.progress(second, 1, 2); // late figures of a cancelled request
    queue.dispatch();
    EXPECT_EQ(progressCalls, 0);
}

TEST(HttpDeliveryQueueTest, ACompletionMayStartTheNextRequest)
{
    HttpDeliveryQueue queue;
    std::uint64_t next = 0;
    int nextCalls = 0;
    // Calls add() from inside dispatch(). The new request must outlive that call, so one is still
    // pending afterwards.
    auto first = queue.add([&](HttpResult) { next = queue.add([&](HttpResult) { ++nextCalls; }, {}); }, {});
    queue.finish(first, answered("1"));
    queue.dispatch();
    ASSERT_NE(next, 0u);
    EXPECT_EQ(queue.pending(), 1u);
    queue.finish(next, answered("2"));
    queue.dispatch();
    EXPECT_EQ(nextCalls, 1);
}

// 20 replaces 10 before the first dispatch, and the third dispatch has nothing new to deliver, so
// two figures arrive out of three.
TEST(HttpDeliveryQueueTest, OnlyTheLatestProgressBeforeADispatchIsDelivered)
{
    HttpDeliveryQueue queue;
    std::vector<std::uint64_t> seen;
    auto id = queue.add({}, [&](std::uint64_t received, std::uint64_t) { seen.push_back(received); });
    queue.progress(id, 10, 100);
    queue.progress(id, 20, 100);
    queue.dispatch();
    queue.progress(id, 30, 100);
    queue.dispatch();
    queue.dispatch();
    EXPECT_EQ(seen, (std::vector<std::uint64_t> { 20, 30 }));
}
