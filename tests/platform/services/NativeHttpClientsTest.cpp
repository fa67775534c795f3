// The two native asynchronous HTTP clients (libcurl's for https, Boost.Beast's
// for plain http) against well-behaved and misbehaving servers on loopback
// ports: each keeps the same promises, so each runs every case.

#include "platform/services/BeastHttpClient.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/SchemeHttpClient.h"
#include "support/RawHttp.h"
#include "support/SocketServer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tovrin::BeastHttpClient;
using tovrin::CurlHttpClient;
using tovrin::FormPost;
using tovrin::HttpClient;
using tovrin::HttpOutcome;
using tovrin::HttpRequest;
using tovrin::HttpResult;
using tovrin::test::httpReply;
using tovrin::test::RecordingServer;
using tovrin::test::SocketServer;
namespace misbehaving = tovrin::test::misbehaving;

namespace {

// Dispatches as a frame loop would until `done` holds; false after `limit` of real time.
bool dispatchUntil(
    HttpClient& http, const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms)
{
    // The deadline is checked only between waits, so a call can overrun `limit` by one 20 ms wait
    // and one dispatch. `done` is tested first, so a condition that already holds returns true
    // without dispatching anything.
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        // The wait is cut into 20 ms pieces because some conditions change without a result coming
        // in, such as `running()` rising to 1; one long wait would notice them late.
        http.waitForResults(20ms);
        http.dispatch();
    }
    return true;
}

// Starts the request and dispatches until its result comes.
HttpResult fetch(HttpClient& http, HttpRequest request)
{
    bool done = false;
    HttpResult got;
    // The handle must stay in scope until the result is in, as dropping it cancels the request. It
    // is declared after `done` and `got`, so on a time-out it goes before the locals its callback
    // writes to.
    auto handle = http.start(std::move(request), [&](HttpResult r) {
        got = std::move(r);
        done = true;
    });
    // When time runs out only `error` is filled and the outcome keeps its default, so callers
    // print `got.error` next to their outcome check.
    if (!dispatchUntil(
            http, [&] { return done; }, 10000ms))
        got.error = "no result within 10 s";
    return got;
}

// Empty, because typed tests need a fixture template to hang on. Each body is compiled once per
// client as `TypeParam`, so both clients must accept the same constructor arguments: two durations
// and an optional byte limit.
template <typename Client> class NativeHttpClientTest : public ::testing::Test { };
using Clients = ::testing::Types<CurlHttpClient, BeastHttpClient>;
TYPED_TEST_SUITE(NativeHttpClientTest, Clients);

} // namespace

TYPED_TEST(NativeHttpClientTest, TheResultComesFromALaterDispatchExactlyOnce)
{
    RecordingServer server(httpReply("200 OK", "ok"));
    TypeParam http(1000ms, 3000ms);
    int calls = 0;
    HttpResult got;
    FormPost form;
    // The "URL" pair is the address to post to and not a form field, which is why the server sees
    // just "appVer=2" as the body.
    form.add("appVer", "2").add("URL", server.url("/viverivu/verCheck.php"));
    auto handle = http.post(form, [&](HttpResult r) {
        ++calls;
        got = std::move(r);
    });
    // A reply that is already in changes nothing here: the completion runs from `dispatch`, so a
    // caller can finish its own set-up after `post` returns.
    EXPECT_EQ(calls, 0) << "called inside start";
    EXPECT_EQ(http.pending(), 1u);
    // Nothing is delivered without a dispatch, however long the answer has been in.
    ASSERT_TRUE(http.waitForResults(3000ms));
    EXPECT_EQ(calls, 0);
    http.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.outcome, HttpOutcome::Answered) << got.error;
    EXPECT_EQ(got.body, "ok");
    EXPECT_EQ(http.pending(), 0u);
    // A second dispatch with nothing left must not repeat the completion; the count stays at 1.
    http.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.requests().at(0).body, "appVer=2");
}

TYPED_TEST(NativeHttpClientTest, MisbehavingServersEndInTheRightFailureWithinTheTimeOut)
{
    struct Case {
        const char* name;
        SocketServer::Serve serve;
        HttpOutcome outcome;
    };
    // The rows separate ways of failing that look alike. A trickle of one byte per 100 ms would
    // keep resetting a timer for idle connections, so only a limit on the whole transfer ends it.
    // The 2 GB answer can be refused on its announced length, while the endless one gives no
    // length, so the bytes received have to be counted.
    const Case cases[] = {
        { "never answers", misbehaving::silent(), HttpOutcome::TimedOut },
        { "one byte every 100 ms", misbehaving::trickle(100), HttpOutcome::TimedOut },
        { "closes mid-answer", misbehaving::cut(1000, 10), HttpOutcome::NetworkFailure },
        { "announces 2 GB", misbehaving::huge(), HttpOutcome::TooLarge },
        { "sends without end, no length", misbehaving::endless(), HttpOutcome::TooLarge },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketServer server(c.serve);
        // The body limit is 64 * 1024 = 65536 bytes, and 700 ms is the time-out the last check of
        // the loop measures against.
        TypeParam http(500ms, 700ms, 64 * 1024);
        bool done = false;
        HttpResult got;
        // Taken before `get`, so the 200 ms check covers the time spent inside the call that
        // starts the request.
        auto started = std::chrono::steady_clock::now();
        auto handle = http.get(server.url("/assets/manifest.json"), [&](HttpResult r) {
            got = std::move(r);
            done = true;
        });
        // The caller is never held: the request is out, nothing has come.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 200ms);
        ASSERT_TRUE(dispatchUntil(http, [&] { return done; }));
        EXPECT_EQ(got.outcome, c.outcome) << got.error;
        // `networkFailure()` is wider than the outcome `NetworkFailure`: it must hold for
        // `TimedOut` and `TooLarge` as well, so a caller can treat them alike.
        EXPECT_TRUE(got.networkFailure());
        // Bytes that came before the failure are dropped, so part of an answer cannot be taken for
        // a whole one.
        EXPECT_TRUE(got.body.empty()) << "a failed answer keeps " << got.body.size() << " bytes";
        EXPECT_FALSE(got.error.empty());
        // One time-out, not the server's patience: well before the server would give up.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms + 1s);
    }
}

TYPED_TEST(NativeHttpClientTest, TheRequestsLimitReplacesTheClientsOwn)
{
    RecordingServer server(httpReply("200 OK", std::string(5000, 'x')));
    // The client's own limit is 100 bytes and the body has 5000. "/a" brings no limit and is
    // refused; "/b" brings 5000, exactly the body's size, and passes, so the limit itself is still
    // allowed.
    TypeParam http(1000ms, 3000ms, 100);
    HttpResult small, large;
    bool smallDone = false, largeDone = false;
    auto a = http.start(HttpRequest::get(server.url("/a")), [&](HttpResult r) {
        small = std::move(r);
        smallDone = true;
    });
    auto b = http.start(HttpRequest::get(server.url("/b"), 5000), [&](HttpResult r) {
        large = std::move(r);
        largeDone = true;
    });
    // `RecordingServer` serves one connection at a time, so both requests are awaited together and
    // either may finish first.
    ASSERT_TRUE(dispatchUntil(http, [&] { return smallDone && largeDone; }));
    EXPECT_EQ(small.outcome, HttpOutcome::TooLarge);
    EXPECT_EQ(large.outcome, HttpOutcome::Answered) << large.error;
    EXPECT_EQ(large.body.size(), 5000u);
}

TYPED_TEST(NativeHttpClientTest, ACancelledRequestIsNeverDeliveredAndItsTransferEnds)
{
    SocketServer server(misbehaving::silent());
    // A time-out of 60 s is far beyond the 2 s allowed below, so a transfer that ends in time was
    // ended by the cancelling and not by the clock.
    TypeParam http(1000ms, 60000ms);
    bool called = false;
    {
        auto handle = http.get(server.url("/x"), [&](HttpResult) { called = true; });
        // Waiting for `running()` to reach 1 makes sure that the cancel meets a transfer under way
        // and not one still waiting to start.
        ASSERT_TRUE(dispatchUntil(http, [&] { return http.running() == 1; }));
    } // the handle goes: the request is cancelled
    // `pending()` drops at once with the handle, but the transfer itself may take a moment to wind
    // down, so `running()` is polled.
    EXPECT_EQ(http.pending(), 0u);
    ASSERT_TRUE(dispatchUntil(
        http, [&] { return http.running() == 0; }, 2000ms));
    EXPECT_FALSE(called);
}

TYPED_TEST(NativeHttpClientTest, ProgressIsDeliveredOnDispatchUpToTheTotal)
{
    std::string payload(200000, 'x');
    RecordingServer server(httpReply("200 OK", payload));
    // The limit of 1 << 20 = 1048576 bytes leaves room for the 200000 of the payload.
    TypeParam http(1000ms, 3000ms, 1 << 20);
    std::uint64_t lastReceived = 0, lastTotal = 0;
    bool wentBackwards = false, done = false;
    HttpResult got;
    auto handle = http.get(
        server.url("/assets/files/a.bin"),
        [&](HttpResult r) {
            got = std::move(r);
            done = true;
        },
        [&](std::uint64_t received, std::uint64_t total) {
            EXPECT_FALSE(done) << "progress after the completion";
            // `|=` remembers a single step back even if later reports rise again. Equal values are
            // accepted, so the same count may be reported twice.
            wentBackwards |= received < lastReceived;
            lastReceived = received;
            lastTotal = total;
        });
    ASSERT_TRUE(dispatchUntil(http, [&] { return done; }));
    ASSERT_TRUE(got.answered()) << got.error;
    EXPECT_EQ(got.body.size(), payload.size());
    EXPECT_FALSE(wentBackwards);
    // The last report has to carry the full size, and it has to come before the completion.
    // Without any report these values would still be 0 and the test would fail.
    EXPECT_EQ(lastReceived, payload.size());
    EXPECT_EQ(lastTotal, payload.size());
}

TYPED_TEST(NativeHttpClientTest, BadAddressesFailWithoutBeingCalledBackInsideStart)
{
    TypeParam http(1000ms, 3000ms);
    std::string closed = "http://127.0.0.1:" + std::to_string(tovrin::test::unusedLoopbackPort()) + "/x";
    for (std::string url : { std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"),
             std::string(), std::string("not a url"), closed }) {
        SCOPED_TRACE(url);
        bool done = false;
        HttpResult got;
        auto handle = http.get(url, [&](HttpResult r) {
            got = std::move(r);
            done = true;
        });
        // Even an address that can be refused on sight reports its failure through `dispatch`, so
        // callers have one path for all failures.
        EXPECT_FALSE(done);
        ASSERT_TRUE(dispatchUntil(http, [&] { return done; }));
        EXPECT_EQ(got.outcome, HttpOutcome::NetworkFailure);
        EXPECT_FALSE(got.error.empty());
    }
}

TEST(FormBodyTest, EncodesEveryByteOutsideTheUnreservedSet)
{
    struct Case {
        std::string key, value, body;
    };
    // A space becomes %20 and not "+", and a plus sign becomes %2B, so the two cannot be confused.
    // An empty value keeps its "log=". Bytes above 0x7F are negative where `char` is signed, so
    // the UTF-8 row also catches an encoder that formats them without converting to unsigned
    // first.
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
        // Each form also gets a "URL" pair that no expected body contains: the encoder must leave
        // it out.
        form.add(c.key, c.value).add("URL", "http://127.0.0.1/");
        EXPECT_EQ(tovrin::encodeFormBody(form), c.body) << c.value;
    }
}

TYPED_TEST(NativeHttpClientTest, AnErrorStatusIsAnAnswerWithItsBody)
{
    RecordingServer server(httpReply("500 Internal Server Error", "<html>broken</html>"));
    TypeParam http(1000ms, 3000ms);
    auto result = fetch(http,
        HttpRequest::post(FormPost().add("URL", server.url("/viverivu/outPutLog.php")).add("log", "x")));
    // The outcome tells whether an answer came at all; what the server thought of the request is
    // in `status`. A 500 is therefore `Answered`, with its body kept.
    ASSERT_EQ(result.outcome, HttpOutcome::Answered) << result.error;
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.body, "<html>broken</html>");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // `rfind` with position 0 matches only at the start, so this reads as "begins with".
    EXPECT_EQ(requests[0].head.rfind("POST /viverivu/outPutLog.php HTTP/1.1", 0), 0u) << requests[0].head;
    EXPECT_NE(requests[0].head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
}

TYPED_TEST(NativeHttpClientTest, KeptAliveConnectionsAreReusedAndSentAgainWhenTheServerDroppedThem)
{
    // Written out by hand because `httpReply` adds "Connection: close". Without that header an
    // HTTP/1.1 connection stays open for the next request.
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    struct Case {
        const char* name;
        SocketServer::Serve serve;
        int connections; // for three requests in a row
    };
    // The last row, traced: connection 1 answers request 0, then reads request 1 and closes. The
    // client sends request 1 again on connection 2, which answers it and drops request 2 in the
    // same way; connection 3 answers that one. Three connections, and no failure reaches the
    // caller.
    const Case cases[] = {
        { "keeps every connection",
            [&](SocketServer& s, int fd) {
                while (s.readRequest(fd) && SocketServer::send(fd, reply)) { }
            },
            1 },
        { "closes after each answer without saying so",
            [&](SocketServer& s, int fd) {
                if (s.readRequest(fd))
                    SocketServer::send(fd, reply);
            },
            3 },
        // The next request meets a connection the server is closing: sent again on a new one.
        { "takes a second request and closes without answering",
            [&](SocketServer& s, int fd) {
                if (s.readRequest(fd) && SocketServer::send(fd, reply))
                    s.readRequest(fd);
            },
            3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketServer server(c.serve);
        // One client makes all three requests, since reuse is counted across them.
        TypeParam http(1000ms, 3000ms);
        for (int i = 0; i < 3; ++i) {
            HttpResult got = fetch(http, HttpRequest::get(server.url("/healthz")));
            ASSERT_EQ(got.outcome, HttpOutcome::Answered) << "request " << i << ": " << got.error;
            EXPECT_EQ(got.body, "ok");
        }
        EXPECT_EQ(server.accepted(), c.connections);
    }
}
