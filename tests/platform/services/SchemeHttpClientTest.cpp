// SchemeHttpClient hands https:// addresses to the secure client and every
// other one to the plain client, and serves both as one client.

#include "platform/services/SchemeHttpClient.h"

#include "platform/services/HttpDeliveryQueue.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tovrin::HttpClient;
using tovrin::HttpDeliveryQueue;
using tovrin::HttpRequest;
using tovrin::HttpRequestHandle;
using tovrin::HttpResult;
using tovrin::SchemeHttpClient;

namespace {

// Answers every request at once with its own name as the body.
class NamedClient final : public HttpClient {
public:
    explicit NamedClient(std::string name)
        : m_name(std::move(name))
    { }
    // The result is finished before the handle even exists, yet the completion does not run here:
    // the queue holds it until `dispatch`. That keeps the promise of the real clients while
    // needing no network or thread.
    HttpRequestHandle start(HttpRequest request, Completion done, Progress progress) override
    {
        urls.push_back(request.url);
        std::uint64_t id = m_delivery.add(std::move(done), std::move(progress));
        HttpResult result;
        result.outcome = tovrin::HttpOutcome::Answered;
        result.body = m_name;
        m_delivery.finish(id, std::move(result));
        return HttpRequestHandle(this, id);
    }
    void dispatch() override { m_delivery.dispatch(); }
    std::size_t pending() const override { return m_delivery.pending(); }
    bool waitForResults(std::chrono::milliseconds timeout) override
    {
        return m_delivery.waitForResults(timeout);
    }
    void cancel(std::uint64_t id) override { m_delivery.remove(id); }

    std::vector<std::string> urls;

private:
    std::string m_name;
    HttpDeliveryQueue m_delivery;
};

} // namespace

TEST(SchemeHttpClientTest, EachAddressGoesToTheClientOfItsScheme)
{
    struct Case {
        const char* url;
        const char* client;
    };
    // The scheme is compared without regard to case, and as a whole: "httpsx" begins with "https"
    // but is a different scheme. An empty address has no scheme and falls to the plain client.
    const Case cases[] = {
        { "https://example.org/viverivu/verCheck.php", "secure" },
        { "HTTPS://example.org/", "secure" },
        { "http://127.0.0.1:8080/viverivu/verCheck.php", "plain" },
        { "httpsx://example.org/", "plain" }, // the plain client fails it
        { "ftp://example.org/", "plain" },
        { "", "plain" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Both clients are declared before the `SchemeHttpClient` that works through them, so they
        // outlive it.
        NamedClient plain("plain"), secure("secure");
        SchemeHttpClient http(plain, secure);
        std::string got;
        auto handle = http.get(c.url, [&](HttpResult r) { got = r.body; });
        // The request sits in just one of the two clients, and the count must find it whichever
        // one that is.
        EXPECT_EQ(http.pending(), 1u);
        EXPECT_TRUE(http.waitForResults(100ms));
        http.dispatch();
        EXPECT_EQ(got, c.client);
        EXPECT_EQ(http.pending(), 0u);
    }
}

TEST(SchemeHttpClientTest, WaitsForAndDeliversTheResultsOfBothClients)
{
    NamedClient plain("plain"), secure("secure");
    SchemeHttpClient http(plain, secure);
    std::vector<std::string> got;
    auto a = http.get("http://127.0.0.1/a", [&](HttpResult r) { got.push_back(r.body); });
    auto b = http.get("https://example.org/b", [&](HttpResult r) { got.push_back(r.body); });
    // One request waits in each client, and `pending()` adds them up: 1 + 1 = 2.
    EXPECT_EQ(http.pending(), 2u);
    EXPECT_TRUE(http.waitForResults(100ms));
    // A single dispatch has to empty both clients, or the second result would be left for a later
    // frame.
    http.dispatch();
    EXPECT_EQ(got, (std::vector<std::string> { "plain", "secure" }));
    EXPECT_FALSE(http.waitForResults(10ms)) << "nothing is out any more";
}
