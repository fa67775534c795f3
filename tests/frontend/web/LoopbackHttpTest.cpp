/*
 * Checks a client that answers requests for a scripted server within the process, refuses other
 * loopback ports and hands the remaining addresses to an inner client if it has one. The inner
 * client here notes each URL it gets, so a test can tell which way a request went. The requests go
 * through run(), which also checks that a result comes from dispatch() and not from start().
 */
#include "frontend/web/LoopbackHttp.h"

#include "frontend/script/ScriptedServer.h"
#include "platform/services/HttpDeliveryQueue.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tovrin;

namespace {

// An inner client that records what reaches it and answers "inner".
class RecordingClient final : public HttpClient {
public:
    HttpRequestHandle start(HttpRequest request, Completion done, Progress progress) override
    {
        urls.push_back(request.url);
        auto id = m_delivery.add(std::move(done), std::move(progress));
        // The answer is queued at once, but the completion waits for dispatch(), as run() demands.
        m_delivery.finish(id, { HttpOutcome::Answered, 200, "inner", {} });
        return HttpRequestHandle(this, id);
    }
    void dispatch() override { m_delivery.dispatch(); }
    std::size_t pending() const override { return m_delivery.pending(); }
    bool waitForResults(std::chrono::milliseconds) override { return false; }
    // Taking the entry out of the queue keeps its completion from running later.
    void cancel(std::uint64_t id) override { m_delivery.remove(id); }
    std::vector<std::string> urls;

private:
    HttpDeliveryQueue m_delivery;
};

// Starts a request and delivers it; the result must not come inside start().
HttpResult run(HttpClient& http, HttpRequest request)
{
    std::optional<HttpResult> got;
    // The handle is kept in a variable because dropping it before dispatch() would cancel the
    // request.
    auto handle = http.start(std::move(request), [&](HttpResult r) { got = std::move(r); });
    EXPECT_FALSE(got) << "delivered inside start()";
    http.dispatch();
    EXPECT_TRUE(got) << "not delivered by dispatch()";
    // The checks above do not stop the function, so an undelivered request returns an empty result
    // instead of reading an empty optional.
    return got.value_or(HttpResult {});
}

} // namespace

TEST(LoopbackHttpTest, TestServerIsAnsweredInProcessAndOtherLoopbackPortsAreRefused)
{
    ScriptedServer server;
    // The version check must return this text unchanged as its body.
    server.setVersionAnswer("errorUtageAsset");
    RecordingClient inner;
    LoopbackHttp http(&inner);

    auto check
        = run(http, HttpRequest::post(FormPost().add("URL", server.baseUrl() + "/viverivu/verCheck.php")));
    EXPECT_TRUE(check.answered());
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "errorUtageAsset");

    // The space and the ampersand check the form encoding on both sides: sent raw, "a b&c" would
    // be split at the & and the log would lose its end.
    auto log = run(http,
        HttpRequest::post(
            FormPost().add("URL", server.baseUrl() + "/viverivu/outPutLog.php").add("log", "a b&c")));
    EXPECT_EQ(log.body, "ok");
    ASSERT_EQ(server.logs().size(), 1u);
    EXPECT_EQ(server.logs()[0], "a b&c");

    // A path the server does not serve is still an answer, with status 404, and not a network
    // failure.
    EXPECT_EQ(run(http, HttpRequest::get(server.baseUrl() + "/manifest.json")).status, 404);
    // An answer longer than the request's limit is refused.
    EXPECT_EQ(
        run(http, HttpRequest::get(server.baseUrl() + "/manifest.json", 3)).outcome, HttpOutcome::TooLarge);
    // A port nothing answers on fails as a refused connection would.
    EXPECT_EQ(run(http, HttpRequest::get("http://127.0.0.1:9/viverivu/verCheck.php")).outcome,
        HttpOutcome::NetworkFailure);
    // None of the requests above may leak to the inner client, not even the one to the refused
    // port.
    EXPECT_TRUE(inner.urls.empty());
    EXPECT_EQ(http.pending(), 0u);
}

TEST(LoopbackHttpTest, OtherAddressesGoToTheInnerClientOrFailWithoutOne)
{
    RecordingClient inner;
    LoopbackHttp http(&inner);
    EXPECT_EQ(run(http, HttpRequest::get("https://example.org/data.json")).body, "inner");
    EXPECT_EQ(inner.urls, std::vector<std::string> { "https://example.org/data.json" });

    // Without an inner client there is nowhere to pass the request, so it fails, again through
    // dispatch().
    LoopbackHttp alone;
    EXPECT_EQ(
        run(alone, HttpRequest::get("https://example.org/data.json")).outcome, HttpOutcome::NetworkFailure);
}

TEST(LoopbackHttpTest, LoopbackAddresses)
{
    struct Case {
        const char* url;
        bool loopback;
    };
    for (auto c : { Case { "http://127.0.0.1:8080/x", true }, Case { "http://127.5.0.1/x", true },
             Case { "http://localhost:80/", true }, Case { "http://localhost", true },
             Case { "http://[::1]:9/", true }, Case { "http://localhost.example.org/", false },
             Case { "https://example.org/127.0.0.1", false }, Case { "/viverivu/verCheck.php", false } })
        EXPECT_EQ(LoopbackHttp::isLoopback(c.url), c.loopback) << c.url;
}
