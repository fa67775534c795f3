#include "frontend/script/ScriptedServer.h"
#include "frontend/web/LoopbackHttp.h"

#include <gtest/gtest.h>

using namespace tovrin;

namespace {

// An inner client that records what reaches it.
class RecordingHttp final : public Http {
public:
    HttpResult post(const FormPost& form) override
    {
        urls.push_back(form.url());
        return { HttpOutcome::Answered, 200, "inner", {} };
    }
    HttpResult get(const std::string& url, const Progress&) override
    {
        urls.push_back(url);
        return { HttpOutcome::Answered, 200, "inner", {} };
    }
    std::vector<std::string> urls;
};

} // namespace

TEST(LoopbackHttpTest, TestServerIsAnsweredInProcessAndOtherLoopbackPortsAreRefused)
{
    ScriptedServer server;
    server.setVersionAnswer("errorUtageAsset");
    RecordingHttp inner;
    LoopbackHttp http(&inner);

    auto check = http.post(FormPost().add("URL", server.baseUrl() + "/viverivu/verCheck.php").add("v", "1"));
    EXPECT_TRUE(check.answered());
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "errorUtageAsset");

    auto log = http.post(FormPost().add("URL", server.baseUrl() + "/viverivu/outPutLog.php").add("log", "a b&c"));
    EXPECT_EQ(log.body, "ok");
    ASSERT_EQ(server.logs().size(), 1u);
    EXPECT_EQ(server.logs()[0], "a b&c");

    EXPECT_EQ(http.get(server.baseUrl() + "/manifest.json").status, 404);

    // A port nothing answers on fails as a refused connection would.
    auto refused = http.get("http://127.0.0.1:9/viverivu/verCheck.php");
    EXPECT_EQ(refused.outcome, HttpOutcome::NetworkFailure);
    EXPECT_TRUE(inner.urls.empty());
}

TEST(LoopbackHttpTest, OtherAddressesGoToTheInnerClientOrFailWithoutOne)
{
    RecordingHttp inner;
    LoopbackHttp http(&inner);
    EXPECT_EQ(http.get("https://example.org/data.json").body, "inner");
    EXPECT_EQ(http.post(FormPost().add("URL", "/viverivu/verCheck.php")).body, "inner");
    EXPECT_EQ(inner.urls.size(), 2u);

    LoopbackHttp alone;
    EXPECT_EQ(alone.get("https://example.org/data.json").outcome, HttpOutcome::NetworkFailure);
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
