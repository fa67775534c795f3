#include "frontend/web/FetchHttpClient.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tovrin;

namespace {

// The callbacks capture this, so a Page must stay where it was built. The two lists are declared
// before the client and therefore outlive it.
struct Page {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> launched; // id, limit
    std::vector<std::uint64_t> aborted;
    FetchHttpClient client { [this](std::uint64_t id, const HttpRequest&, std::uint64_t limit) {
                                launched.emplace_back(id, limit);
                            },
        [this](std::uint64_t id) { aborted.push_back(id); } };
};

} // namespace

TEST(FetchHttpClientTest, ThePagesReportsBecomeResultsOnTheNextDispatch)
{
    struct Case {
        int status;
        std::string body;
        std::uint64_t maxBytes;
        HttpOutcome outcome;
        long httpStatus;
    };
    // Positive statuses are HTTP answers; 0, -1 and -2 are how the page reports a failure. The
    // last row sends 12 bytes against a limit of 4, so its 200 is turned into TooLarge with status
    // 0.
    const Case cases[] = {
        { 200, "ok", 0, HttpOutcome::Answered, 200 },
        { 404, "not found", 0, HttpOutcome::Answered, 404 }, // an error page is an answer
        { 0, "", 0, HttpOutcome::NetworkFailure, 0 }, { -1, "", 0, HttpOutcome::TimedOut, 0 },
        { -2, "", 0, HttpOutcome::TooLarge, 0 },
        { 200, "twelve bytes", 4, HttpOutcome::TooLarge, 0 }, // a page that sent more than the limit
    };
    for (const Case& c : cases) {
        Page page;
        std::optional<HttpResult> got;
        auto handle = page.client.start(HttpRequest::get("https://tovrin.example/x", c.maxBytes),
            [&](HttpResult r) { got = std::move(r); });
        ASSERT_EQ(page.launched.size(), 1u);
        // A request limit of 0 means none was given, and the page is then told the client's
        // default.
        EXPECT_EQ(page.launched[0].second, c.maxBytes ? c.maxBytes : FetchHttpClient::kDefaultLimit);
        page.client.finish(page.launched[0].first, c.status, c.body, "");
        // finish() only stores the result; the completion must not run before dispatch().
        EXPECT_FALSE(got);
        page.client.dispatch();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->outcome, c.outcome) << c.status;
        EXPECT_EQ(got->status, c.httpStatus);
        if (c.outcome != HttpOutcome::Answered) {
            EXPECT_TRUE(got->body.empty());
        }
        EXPECT_EQ(page.client.pending(), 0u);
    }
}

TEST(FetchHttpClientTest, ACancelledRequestIsAbortedAndNeverDelivered)
{
    Page page;
    bool delivered = false;
    {
        auto handle = page.client.start(
            HttpRequest::get("https://tovrin.example/x"), [&](HttpResult) { delivered = true; });
    } // the handle goes: the request is cancelled
    ASSERT_EQ(page.launched.size(), 1u);
    EXPECT_EQ(page.aborted, std::vector<std::uint64_t> { page.launched[0].first });
    // The page may still report a request that was cancelled; its id must lead to no completion.
    page.client.finish(page.launched[0].first, 200, "late", "");
    page.client.dispatch();
    EXPECT_FALSE(delivered);

    // An address that is not http(s) never reaches the page.
    std::optional<HttpResult> got;
    auto handle = page.client.start(HttpRequest::get("file:///etc/passwd"), [&](HttpResult r) { got = r; });
    page.client.dispatch();
    // The count is still 1 from the first request. The refusal arrives through dispatch() like
    // other results.
    EXPECT_EQ(page.launched.size(), 1u);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->outcome, HttpOutcome::NetworkFailure);
}
