#include "frontend/script/ScriptedServer.h"
#include "frontend/web/LoopbackHttp.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tovrin;

namespace {

// An inner client that records what reaches it and answers "inner".
class RecordingHttp final : public HttpClient {
public:
    HttpRequestHandle start(HttpRequest request, Completion done, Progress) override
    {
        urls.push_back(request.url);
        auto id = m_queue.add(std::move(done), {});
        m_queue.finish(id, { HttpOutcome::Answered, 200, "inner", {} });
        return HttpRequestHandle(this, id);
    }
    void dispatch() override { m_queue.dispatch(); }
    std::size_t pending() const override { return m_queue.pending(); }
    bool waitForResults(std::chrono::milliseconds) override { return false; }
    void cancel(std::uint64_t id) override { m_queue.remove(id); }
    std::vector<std::string> urls;

private:
    HttpDeliveryQueue m_queue;
};

// Starts the request and dispatches once, as the next frame does.
HttpResult fetch(LoopbackHttp& http, HttpRequest request)
{
    std::optional<HttpResult> got;
    auto handle = http.start(std::move(request), [&](HttpResult r) { got = std::move(r); });
    EXPECT_FALSE(got) << "delivered inside start";
    http.dispatch();
    EXPECT_TRUE(got) << "not delivered by the next dispatch";
    return got.value_or(HttpResult {});
}

HttpResult post(LoopbackHttp& http, const FormPost& form)
{
    return fetch(http, HttpRequest::post(form));
}

HttpResult get(LoopbackHttp& http, const std::string& url)
{
    return fetch(http, HttpRequest::get(url));
}

} // namespace

TEST(LoopbackHttpTest, TestServerIsAnsweredInProcessAndOtherLoopbackPortsAreRefused)
{
    ScriptedServer server;
    server.setVersionAnswer("errorUtageAsset");
    RecordingHttp inner;
    LoopbackHttp http(&inner);

    auto check = post(http, FormPost().add("URL", server.baseUrl() + "/viverivu/verCheck.php").add("v", "1"));
    EXPECT_TRUE(check.answered());
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "errorUtageAsset");

    auto log = post(http, FormPost().add("URL", server.baseUrl() + "/viverivu/outPutLog.php").add("log", "a b&c"));
    EXPECT_EQ(log.body, "ok");
    ASSERT_EQ(server.logs().size(), 1u);
    EXPECT_EQ(server.logs()[0], "a b&c");

    EXPECT_EQ(get(http, server.baseUrl() + "/manifest.json").status, 404);

    // A port nothing answers on fails as a refused connection would.
    auto refused = get(http, "http://127.0.0.1:9/viverivu/verCheck.php");
    EXPECT_EQ(refused.outcome, HttpOutcome::NetworkFailure);
    EXPECT_TRUE(inner.urls.empty());
}

TEST(LoopbackHttpTest, OtherAddressesGoToTheInnerClientOrFailWithoutOne)
{
    RecordingHttp inner;
    LoopbackHttp http(&inner);
    EXPECT_EQ(get(http, "https://example.org/data.json").body, "inner");
    EXPECT_EQ(post(http, FormPost().add("URL", "/viverivu/verCheck.php")).body, "inner");
    EXPECT_EQ(inner.urls.size(), 2u);

    LoopbackHttp alone;
    EXPECT_EQ(get(alone, "https://example.org/data.json").outcome, HttpOutcome::NetworkFailure);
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
