/*
 * Sends real requests to a small server on the loopback address and checks both what the server
 * received and what the caller gets back. A FormPost keeps its fields in order and carries the
 * address under the key "URL"; post() takes the address from there and sends the rest as the body.
 * A result is either an answer, whatever its status, or a network failure with a reason, and a
 * time-out counts as such a failure too.
 */
#include "platform/services/CurlHttp.h"

#include "support/RawHttp.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tovrin::CurlHttp;
using tovrin::FormPost;
using tovrin::HttpOutcome;
using tovrin::test::httpReply;
using tovrin::test::RecordingServer;

TEST(CurlHttpTest, PostSendsFieldsInOrderAndNeverTheUrlField)
{
    RecordingServer server(httpReply("200 OK", "ok"));
    FormPost form;
    // "URL" in the middle: it names the address and must not become a field.
    form.add("appVer", "2").add("URL", server.url("/viverivu/verCheck.php")).add("assetUtageVer", "1.5");
    CurlHttp http(1000ms, 3000ms);
    auto result = http.post(form);

    ASSERT_TRUE(result.answered()) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "ok");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "appVer=2&assetUtageVer=1.5");
    // The head must begin with this text, so the request line holds the path alone, without host
    // or port.
    EXPECT_EQ(requests[0].head.rfind("POST /viverivu/verCheck.php HTTP/1.1", 0), 0u) << requests[0].head;
    EXPECT_NE(requests[0].head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
}

// Letters, digits and "-._~" stay as they are; any other byte becomes a percent sign and two
// upper-case hex digits. A space is "%20", not "+", and one character of three UTF-8 bytes gives
// three escapes.
TEST(CurlHttpTest, FormBodyEncodesEveryByteOutsideTheUnreservedSet)
{
    struct Case {
        std::string key, value, body;
    };
    const Case cases[] = {
        { "log", "a b", "log=a%20b" },
        { "log", "x=1&y=2", "log=x%3D1%26y%3D2" },
        { "log", "+%/?#", "log=%2B%25%2F%3F%23" },
        { "log", "\xE3\x81\x82", "log=%E3%81%82" }, // "あ" as its UTF-8 bytes
        { "log", "line\nbreak", "log=line%0Abreak" },
        { "log", "", "log=" },
        { "k-._~", "AZaz09-._~", "k-._~=AZaz09-._~" },
    };
    for (const Case& c : cases) {
        FormPost form;
        form.add(c.key, c.value).add("URL", "http://127.0.0.1/");
        EXPECT_EQ(tovrin::encodeFormBody(form), c.body) << c.value;
    }
}

// The outcome tells only whether the server replied, so callers must look at the status as well.
TEST(CurlHttpTest, ErrorStatusBodyIsReturnedAsAnAnswer)
{
    RecordingServer server(httpReply("500 Internal Server Error", "<html>broken</html>"));
    CurlHttp http(1000ms, 3000ms);
    auto result = http.post(FormPost().add("URL", server.url("/viverivu/outPutLog.php")).add("log", "x"));
    ASSERT_EQ(result.outcome, HttpOutcome::Answered) << result.error;
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.body, "<html>broken</html>");
}

TEST(CurlHttpTest, NoServerIsANetworkFailureWithItsReason)
{
    CurlHttp http(1000ms, 3000ms);
    std::string url = "http://127.0.0.1:" + std::to_string(tovrin::test::unusedLoopbackPort()) + "/x";
    auto result = http.post(FormPost().add("URL", url).add("log", "x"));
    EXPECT_EQ(result.outcome, HttpOutcome::NetworkFailure);
    EXPECT_TRUE(result.networkFailure());
    // Without its first letter the word matches "Connect" and "connect" alike.
    EXPECT_NE(result.error.find("onnect"), std::string::npos) << result.error;
    EXPECT_TRUE(result.body.empty());
}

TEST(CurlHttpTest, ServerThatNeverAnswersEndsInTheTimeOut)
{
    RecordingServer server(""); // accepts, reads, never answers
    // The 300 ms limit is the one that ends this call. The bound of 3 s below is ten times that,
    // which leaves room for a slow machine.
    CurlHttp http(1000ms, 300ms);
    auto started = std::chrono::steady_clock::now();
    auto result = http.post(FormPost().add("URL", server.url("/viverivu/verCheck.php")).add("appVer", "2"));
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.outcome, HttpOutcome::TimedOut) << result.error;
    EXPECT_TRUE(result.networkFailure());
    // The call must not hang: it ends near the total time-out, far before the server gives up.
    EXPECT_LT(waited, 3s);
}

// Refusals come back as ordinary results with a reason, the empty address included, so callers
// need no separate check.
TEST(CurlHttpTest, AddressesOtherThanHttpAreRefused)
{
    CurlHttp http(1000ms, 3000ms);
    for (std::string url : { "file:///etc/passwd", "ftp://127.0.0.1/", "", "not a url" }) {
        auto result = http.get(url);
        EXPECT_TRUE(result.networkFailure()) << url;
        EXPECT_FALSE(result.error.empty()) << url;
    }
}

TEST(CurlHttpTest, GetReportsProgressUpToTheTotal)
{
    std::string payload(200000, 'x');
    RecordingServer server(httpReply("200 OK", payload));
    CurlHttp http(1000ms, 3000ms);
    std::uint64_t lastReceived = 0, lastTotal = 0;
    bool wentBackwards = false;
    auto result
        = http.get(server.url("/assets/files/a.bin"), [&](std::uint64_t received, std::uint64_t total) {
              // Compared before lastReceived is updated, and |= keeps one step backwards on record
              // to the end. Only the last figures are checked against the payload, as curl may not
              // know the total at first.
              wentBackwards |= received < lastReceived;
              lastReceived = received;
              lastTotal = total;
          });
    ASSERT_TRUE(result.answered()) << result.error;
    EXPECT_EQ(result.body.size(), payload.size());
    EXPECT_FALSE(wentBackwards);
    EXPECT_EQ(lastReceived, payload.size());
    EXPECT_EQ(lastTotal, payload.size());
}
