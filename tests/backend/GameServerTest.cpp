/*
 * Runs a real GameServer inside the test process and talks to it over loopback. Each test has its
 * own temporary folder and changes only the settings it is about. CurlHttp sends the well-formed
 * requests; raw sockets send what an HTTP client would not, such as broken headers or paths with
 * dot-dot, and show exactly when the connection closes. Accepted logs pass through a queue, so
 * flushLogs or stop comes before the stored rows are read.
 */
#include "backend/ServerMetrics.h"
#include "backend/ServerTestSupport.h"
#include "backend/SqliteLogStore.h"
#include "support/RawHttp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

using namespace std::chrono_literals;
using namespace tovrin;
using namespace tovrin::test;

namespace {

constexpr const char* kVersionPath = "/viverivu/verCheck.php";
constexpr const char* kLogPath = "/viverivu/outPutLog.php";

} // namespace

TEST(GameServerTest, VersionCheckAnswersOverHttp)
{
    TempFolder folder;
    RunningServer server(testSettings(folder));
    CurlHttp http(1000ms, 3000ms);
    struct Case {
        std::initializer_list<std::pair<std::string, std::string>> fields;
        long status;
        std::string body;
    };
    // The expected answers rest on the test settings, under which app version 2 and data version 7
    // are current. The empty form shows the order of the checks: appVer is the field reported
    // first.
    const Case cases[] = {
        { { { "appVer", "1" }, { "assetUtageVer", "7" } }, 200, "errorSystem" },
        { { { "appVer", "2" }, { "assetUtageVer", "6" } }, 200, "errorUtageAsset" },
        { { { "appVer", "2" }, { "assetUtageVer", "7" } }, 200, "ok" },
        { { { "appVer", "2" } }, 400, "missing field assetUtageVer" },
        { { { "assetUtageVer", "7" } }, 400, "missing field appVer" },
        { {}, 400, "missing field appVer" },
    };
    for (const Case& c : cases) {
        auto result = postForm(http, server.url(kVersionPath), c.fields);
        // Stops here when there was no answer at all, since status and body would then say nothing
        // about the server.
        ASSERT_TRUE(result.answered()) << result.error;
        EXPECT_EQ(result.status, c.status) << c.body;
        EXPECT_EQ(result.body, c.body);
    }
}

TEST(GameServerTest, EveryAcceptedLogIsStoredWithTimeAndAddress)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    // 4 clients with 150 logs each make 600 rows.
    constexpr int kThreads = 4, kEach = 150;
    {
        RunningServer server(settings);
        std::vector<std::thread> clients;
        std::atomic<int> accepted { 0 };
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value, because the loop goes on changing `t` while
            // the thread runs.
            clients.emplace_back([&, t] {
                // One client object per thread, so the four really send at the same time over
                // connections of their own.
                CurlHttp http(1000ms, 3000ms);
                for (int i = 0; i < kEach; ++i) {
                    std::string text
                        = "client " + std::to_string(t) + " message " + std::to_string(i) + " ログ";
                    auto result = postForm(http, server.url(kLogPath), { { "log", text } });
                    // Only logs the server said it took are counted; the test is that each of
                    // these is later found in the file.
                    if (result.answered() && result.status == 200 && result.body == "ok") {
                        ++accepted;
                    }
                }
            });
        }
        for (auto& client : clients) {
            client.join();
        }
        EXPECT_EQ(accepted, kThreads * kEach);
        server->stop(); // writes the queue out
    }
    // Read back from the file alone, as after a restart.
    std::string error;
    // The server is gone by the end of the block above, so what is counted here can only come from
    // the disk.
    auto store = SqliteLogStore::open(settings.sqlitePath, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->count(error), kThreads * kEach);
    auto newest = store->newest(1, error);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].address, "127.0.0.1");
    // The Japanese word shows that UTF-8 text comes through the form encoding and the database
    // unharmed.
    EXPECT_NE(newest[0].message.find(" ログ"), std::string::npos);
    // The time itself differs on each run, so only its form is tested: 24 characters with a Z at
    // the end.
    EXPECT_EQ(newest[0].receivedAt.size(), std::string("2026-12-24T05:00:00.000Z").size());
    EXPECT_EQ(newest[0].receivedAt.back(), 'Z');
}

TEST(GameServerTest, LongLogIsCutAndMarked)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    settings.maxLogBytes = 100;
    RunningServer server(settings);
    CurlHttp http(1000ms, 3000ms);
    auto result = postForm(http, server.url(kLogPath), { { "log", std::string(5000, 'y') } });
    ASSERT_TRUE(result.answered()) << result.error;
    // A log that is too long is still accepted, and cut, rather than refused.
    EXPECT_EQ(result.status, 200);
    server->flushLogs();
    std::string error;
    auto rows = server->store()->newest(1, error);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].truncated);
    // The marker counts towards the limit: text and marker together stay within 100 bytes.
    EXPECT_LE(rows[0].message.size(), 100u);
    EXPECT_EQ(rows[0].message.substr(rows[0].message.size() - kTruncatedMarker.size()), kTruncatedMarker);
}

TEST(GameServerTest, RequestsPastTheLimitsAreRefused)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    settings.maxBodyBytes = 1024;
    RunningServer server(settings);
    CurlHttp http(1000ms, 3000ms);

    // The field name and 2000 characters come to at least 2004 bytes, past the limit of 1024.
    auto big = postForm(http, server.url(kLogPath), { { "log", std::string(2000, 'z') } });
    ASSERT_TRUE(big.answered()) << big.error;
    EXPECT_EQ(big.status, 413);

    auto missing = postForm(http, server.url(kLogPath), { { "message", "x" } });
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.body, "missing field log");

    server->flushLogs();
    // Neither refused request may leave a row behind.
    EXPECT_EQ(storedCount(*server), 0);
}

TEST(GameServerTest, RateLimitAnswers429PerAddress)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    // At this rate one more request is earned in 2 s, so eight quick posts live on the burst of 5
    // and the last three are refused.
    settings.rateLimitPerSecond = 0.5; // no noticeable refill during the test
    settings.rateLimitBurst = 5;
    RunningServer server(settings);
    CurlHttp http(1000ms, 3000ms);
    std::vector<long> statuses;
    for (int i = 0; i < 8; ++i) {
        statuses.push_back(postForm(http, server.url(kLogPath), { { "log", "x" } }).status);
    }
    EXPECT_EQ(statuses, (std::vector<long> { 200, 200, 200, 200, 200, 429, 429, 429 }));
    // Health checks are not rate limited, so a load balancer never sees a 429.
    EXPECT_EQ(http.get(server.url("/healthz")).status, 200);
    server->flushLogs();
    // The refused posts must not be stored: 8 sent, 5 kept.
    EXPECT_EQ(storedCount(*server), 5);
}

// Behind a load balancer every connection comes from the balancer: the client's
// address (its rate-limit bucket, the stored log's address) is the one the
// balancer names, and only a trusted balancer's word is taken.
TEST(GameServerTest, BehindATrustedBalancerTheRateLimitAndStoredAddressAreTheClients)
{
    auto post = [](int port, const std::string& forwardedFor) {
        std::string reply = sendRawRequest(port,
            "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Forwarded-For: "
                + forwardedFor + "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                + "Content-Length: 5\r\n\r\nlog=x");
        // In "HTTP/1.1 200 OK" the status code is the three characters after the first nine.
        return reply.substr(9, 3);
    };
    struct Case {
        const char* name;
        const char* trusted; // the server's trusted_proxies; the test's connections come from 127.0.0.1
        std::vector<std::string> statuses; // three posts as 203.0.113.1, then .2, then .3
        const char* stored; // the address of the last log stored
    };
    const Case cases[] = {
        { "the balancer is trusted", "127.0.0.1", { "200", "200", "429", "200", "200" }, "203.0.113.3" },
        // Rotating the header does not give a client from elsewhere a new bucket.
        { "an untrusted peer", "10.0.0.0/8", { "200", "200", "429", "429", "429" }, "127.0.0.1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto settings = testSettings(folder);
        // One request is earned in 100 s, so no bucket refills while the test runs.
        settings.rateLimitPerSecond = 0.01;
        settings.rateLimitBurst = 2;
        ASSERT_EQ(settings.trustedProxies.add(c.trusted), "");
        RunningServer server(settings);
        std::vector<std::string> statuses;
        for (const char* client :
            { "203.0.113.1", "203.0.113.1", "203.0.113.1", "203.0.113.2", "203.0.113.3" }) {
            // The client is the last entry of the list. The one before it stands for an address
            // the client wrote itself; a server that took the first entry would put all five posts
            // in one bucket.
            statuses.push_back(post(server->port(), std::string("198.51.100.1, ") + client));
        }
        EXPECT_EQ(statuses, c.statuses);
        server->flushLogs();
        std::string error;
        auto newest = server->store()->newest(1, error);
        ASSERT_EQ(newest.size(), 1u) << error;
        // In the untrusted case the last row is that of the second post, since the later three
        // were refused.
        EXPECT_EQ(newest[0].address, c.stored);
    }
}

TEST(GameServerTest, ManifestListsTheDataFilesWithHashes)
{
    TempFolder folder;
    folder.write("data/a.txt", "hello");
    folder.write("data/images/b.png", std::string(300000, 'b'));
    auto settings = testSettings(folder);
    settings.dataFolder = folder.path() / "data";
    RunningServer server(settings);
    CurlHttp http(1000ms, 3000ms);

    auto manifest = http.get(server.url("/assets/manifest.json"));
    ASSERT_EQ(manifest.status, 200) << manifest.error;
    auto json = nlohmann::json::parse(manifest.body);
    // This folder has no params table, so the version comes from the test settings.
    EXPECT_EQ(json["dataVersion"], "7");
    ASSERT_EQ(json["files"].size(), 2u);
    // The manifest is expected in path order, a.txt before images/b.png, with paths relative to
    // the data folder.
    EXPECT_EQ(json["files"][0]["path"], "a.txt");
    EXPECT_EQ(json["files"][0]["size"], 5);
    // sha256("hello")
    EXPECT_EQ(json["files"][0]["sha256"], "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    EXPECT_EQ(json["files"][0]["version"], "7");

    std::uint64_t lastTotal = 0;
    // The callback keeps the total of its last call, which must be the whole file's size for a
    // progress bar to be right.
    auto file = http.get(server.url("/assets/files/images/b.png"),
        [&](std::uint64_t, std::uint64_t total) { lastTotal = total; });
    ASSERT_EQ(file.status, 200) << file.error;
    EXPECT_EQ(file.body, std::string(300000, 'b'));
    EXPECT_EQ(lastTotal, 300000u);
}

TEST(GameServerTest, PathsOutsideTheDataFolderAreNeverServed)
{
    TempFolder folder;
    folder.write("data/a.txt", "inside");
    // Lies right beside the data folder, so a single step up would reach it.
    folder.write("secret.txt", "outside");
    std::filesystem::create_symlink(folder.path() / "secret.txt", folder.path() / "data" / "link.txt");
    // Leads to the folder above, so up/secret.txt gets outside without any dot-dot in the request.
    std::filesystem::create_directory_symlink(folder.path(), folder.path() / "data" / "up");
    auto settings = testSettings(folder);
    settings.dataFolder = folder.path() / "data";
    RunningServer server(settings);

    // The same few ways out in several spellings: dot-dot plain and percent-encoded, an encoded
    // slash, an absolute path, the two symbolic links, a backslash, and a zero byte that would end
    // a C string early.
    const char* paths[] = {
        "/assets/files/../secret.txt",
        "/assets/files/%2e%2e/secret.txt",
        "/assets/files/%2E%2E%2Fsecret.txt",
        "/assets/files/./a.txt",
        "/assets/files//etc/passwd",
        "/assets/files/%2Fetc%2Fpasswd",
        "/assets/files/link.txt",
        "/assets/files/up/secret.txt",
        "/assets/files/..%5csecret.txt",
        "/assets/files/a.txt%00.png",
    };
    for (const char* path : paths) {
        // Sent raw, because curl tidies dot segments out of a path before it sends it.
        std::string reply = sendRawRequest(server->port(),
            std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(reply.rfind("HTTP/1.1 400", 0) == 0 || reply.rfind("HTTP/1.1 404", 0) == 0)
            << path << "\n"
            << reply;
        // "outside" is the text of secret.txt, and "root:" would come from the system's password
        // file; neither may appear, whatever the status says.
        EXPECT_EQ(reply.find("outside"), std::string::npos) << path;
        EXPECT_EQ(reply.find("root:"), std::string::npos) << path;
    }
    // The counterpart: a plain file inside is served, so the refusals above are not just a server
    // that refuses everything.
    std::string inside = sendRawRequest(
        server->port(), "GET /assets/files/a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(inside.rfind("HTTP/1.1 200", 0), 0u) << inside;

    CurlHttp http(1000ms, 3000ms);
    auto manifest = nlohmann::json::parse(http.get(server.url("/assets/manifest.json")).body);
    // The links must not be listed either, or clients would ask for files that the server refuses.
    ASSERT_EQ(manifest["files"].size(), 1u);
    EXPECT_EQ(manifest["files"][0]["path"], "a.txt");
}

TEST(GameServerTest, MetricsCountRequestsAndNeverShowTheDatabasePassword)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    RunningServer server(settings);
    CurlHttp http(1000ms, 3000ms);
    // One good version check, one without its data version, and one log: the counts tested below
    // follow from these three requests.
    postForm(http, server.url(kVersionPath), { { "appVer", "2" }, { "assetUtageVer", "7" } });
    postForm(http, server.url(kVersionPath), { { "appVer", "2" } });
    postForm(http, server.url(kLogPath), { { "log", "x" } });
    // The stored count rises only when the queue has been written, so this comes before the
    // metrics are fetched.
    server->flushLogs();

    auto metrics = http.get(server.url("/metrics"));
    ASSERT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("tovrin_http_requests_total{route=\"version_check\",code=\"200\"} 1"),
        std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("tovrin_http_requests_total{route=\"version_check\",code=\"400\"} 1"),
        std::string::npos);
    EXPECT_NE(metrics.body.find("tovrin_http_request_duration_seconds_count{route=\"log_upload\"} 1"),
        std::string::npos);
    EXPECT_NE(metrics.body.find("tovrin_logs_stored_total 1"), std::string::npos);

    // Only the description of these settings is tested; no server is started with them, so no
    // database is needed.
    ServerSettings withSecret = settings;
    withSecret.postgres = "host=db user=tovrin password=hunter2 dbname=logs";
    EXPECT_EQ(withSecret.describe().find("hunter2"), std::string::npos);
    EXPECT_NE(withSecret.describe().find("password=***"), std::string::npos);
}

TEST(GameServerTest, StartFailsClearlyWhenThePortIsTaken)
{
    TempFolder folder;
    RunningServer first(testSettings(folder));
    auto settings = testSettings(folder);
    // The port the first server is listening on at this moment, so the second cannot have it.
    settings.port = first->port();
    GameServer second(settings, [](const std::string&) {});
    std::string error = second.start();
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    EXPECT_FALSE(second.running());
}

TEST(GameServerTest, MalformedRequestsGetAClearStatus)
{
    TempFolder folder;
    RunningServer server(testSettings(folder));
    struct Case {
        std::string request;
        std::string statusLine;
    };
    // A wrong method on two routes, a percent sign without hex digits in a body and in a path, a
    // line that is not HTTP, and a header of 20,000 bytes. Each must get a status line of its own
    // kind, not just a closed connection.
    const Case cases[] = {
        { "GET /viverivu/verCheck.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 405" },
        { "POST /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
            "HTTP/1.1 405" },
        { "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\nConnection: "
          "close\r\n\r\nlog=%zz",
            "HTTP/1.1 400" },
        { "GET /assets/files/%zz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 400" },
        { "NONSENSE\r\n\r\n", "HTTP/1.1 400" },
        { "GET /healthz HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", "HTTP/1.1 431" },
    };
    for (const Case& c : cases) {
        std::string reply = sendRawRequest(server->port(), c.request);
        EXPECT_EQ(reply.substr(0, c.statusLine.size()), c.statusLine) << c.request.substr(0, 60) << "\n"
                                                                      << reply;
    }
}

TEST(GameServerTest, StalledClientIsDroppedAfterTheReadTimeOut)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    // Short, so that the test ends quickly; the server has to act on it by itself, as the client
    // sends nothing more.
    settings.readTimeout = 200ms;
    RunningServer server(settings);
    auto started = std::chrono::steady_clock::now();
    // Headers that never end: the server must not keep the connection for ever.
    std::string reply
        = sendRawRequest(server->port(), "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\n");
    // The request never became complete, so the connection is closed without any answer.
    EXPECT_EQ(reply, "");
    // Below the 5 s after which the client's own read gives up, so it must be the server that
    // closed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST(GameServerTest, StopDoesNotWaitForIdleKeptAliveConnections)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    // Much longer than the 10 s allowed below: a stop that waited for the idle connection to run
    // out would fail the test.
    settings.keepAliveTimeoutSeconds = 60;
    RunningServer server(settings);
    CurlHttp http(1000ms, 3000ms); // keeps its connection open after the answer
    std::string url = server.url(kLogPath);
    ASSERT_EQ(postForm(http, url, { { "log", "before stop" } }).status, 200);
    auto started = std::chrono::steady_clock::now();
    server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // No flushLogs is needed here, since stop has written the queue out.
    EXPECT_EQ(storedCount(*server), 1);
    // The same client tries again over the connection it had kept. It must see a network failure,
    // not an answer from a server that is half stopped.
    EXPECT_TRUE(http.post(FormPost().add("URL", url).add("log", "after")).networkFailure());
}

TEST(GameServerTest, ClientThatExpects100ContinueIsToldToGoOn)
{
    TempFolder folder;
    auto settings = testSettings(folder);
    settings.maxBodyBytes = 1024;
    RunningServer server(settings);
    int fd = connectLoopback(server->port(), 5);
    ASSERT_GE(fd, 0);
    // Only the headers go out at first. The 9 bytes they announce are "log=hello", sent once the
    // interim answer has arrived.
    std::string head = "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                       "application/x-www-form-urlencoded\r\nContent-Length: 9\r\nExpect: 100-continue\r\n"
                       "Connection: close\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    char buffer[512];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)).rfind("HTTP/1.1 100 Continue", 0), 0u);
    ::send(fd, "log=hello", 9, MSG_NOSIGNAL);
    std::string reply;
    // Reads until the server closes the connection, which the request's Connection: close asks
    // for.
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    server->flushLogs();
    EXPECT_EQ(storedCount(*server), 1);

    // Announced too large: refused before the body is sent.
    std::string big = sendRawRequest(server->port(),
        "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\nExpect: "
        "100-continue\r\n\r\n");
    // 5000 is past the limit of 1024, so the final 413 comes in place of the 100 Continue.
    EXPECT_EQ(big.rfind("HTTP/1.1 413", 0), 0u) << big;
}

// A text answer larger than the socket takes at once (its send buffer grows to
// 4 MiB at most; the client's receive buffer is small) is written in pieces,
// whole, and the kept-alive connection then serves its next request.
TEST(GameServerTest, AnswerLargerThanTheSocketTakesArrivesWholeAndTheConnectionGoesOn)
{
    TempFolder folder;
    const int files = 12000; // a manifest of about 4.5 MB
    for (int i = 0; i < files; ++i) {
        // The long names make the manifest big while the files stay one byte each: about 375 bytes
        // an entry, times 12,000. A name has at most 5 + 230 + 4 = 239 characters, within the
        // usual limit of 255.
        folder.write("data/files/" + std::to_string(i) + std::string(230, 'n') + ".txt", "x");
    }
    auto settings = testSettings(folder);
    settings.dataFolder = folder.path() / "data";
    // The client reads 4.5 MB through a small buffer and parses it before it
    // asks again, which takes a sanitizer build longer than the tests' usual
    // one-second keep-alive.
    settings.keepAliveTimeoutSeconds = 60;
    RunningServer server(settings);
    // Reads bounded, and long enough for a sanitizer build on a busy machine:
    // the server hashes the 12,000 files before it answers.
    int fd = connectLoopback(server->port(), 60, 4096);
    ASSERT_GE(fd, 0);
    // Outlives a single answer: bytes received beyond the end of one belong to the next.
    std::string pending;
    // Returns the body of one answer, or a short text that says what went wrong. The size test in
    // the loop below catches such a text and prints it.
    auto readAnswer = [&]() -> std::string {
        char buffer[65536];
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return "no header: " + pending.substr(0, 200);
            }
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        auto at = pending.find("Content-Length: ");
        // A match after the blank line would lie in the body and is not a header.
        if (at == std::string::npos || at > end) {
            return "no length: " + pending.substr(0, 200);
        }
        // 16 is the length of "Content-Length: "; the conversion stops at the line's end.
        std::size_t length = std::stoul(pending.substr(at + 16));
        // The whole answer is the header up to `end`, the four characters of the blank line, and
        // the body.
        while (pending.size() < end + 4 + length) {
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return "cut short after " + std::to_string(pending.size() - end - 4) + " bytes";
            }
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        std::string body = pending.substr(end + 4, length);
        pending.erase(0, end + 4 + length);
        return body;
    };
    std::string ask = "GET /assets/manifest.json HTTP/1.1\r\nHost: x\r\n\r\n";
    // The second round uses the same socket, so it passes only if the first answer ended exactly
    // where its length said.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL), static_cast<ssize_t>(ask.size()));
        std::string body = readAnswer();
        ASSERT_GT(body.size(), 4500000u) << body.substr(0, 200);
        // With false as the last argument a syntax error gives a discarded value, not an
        // exception, so the check below can print the start of the body.
        auto json = nlohmann::json::parse(body, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << body.substr(0, 200);
        EXPECT_EQ(json["files"].size(), static_cast<std::size_t>(files));
    }
    ::close(fd);
}

TEST(GameServerTest, BackgroundStartAnswersAtOnceOrClosesWhenTheStartFails)
{
    TempFolder folder;
    {
        // The port is known on return; a request sent at once waits in the backlog if need be.
        std::string messages;
        GameServer server(testSettings(folder), [&](const std::string& m) { messages += m + "\n"; });
        ASSERT_EQ(server.startInBackground(), "");
        ASSERT_NE(server.port(), 0);
        std::string body = "log=early";
        std::string reply = sendRawRequest(server.port(),
            "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply;
        // The reply has arrived, so the start in the background must be finished by now.
        EXPECT_TRUE(server.running());
        EXPECT_EQ(storedCount(server), 1);
    }
    {
        // A store that cannot be opened: reported, and the waiting client is let go.
        auto settings = testSettings(folder);
        // SQLite creates a missing file but not a missing folder, so opening this store fails.
        settings.sqlitePath = folder.path() / "no such folder" / "logs.sqlite";
        std::string messages;
        GameServer server(settings, [&](const std::string& m) { messages += m + "\n"; });
        // Still no error: the call answers only for the port, and the store is opened afterwards.
        ASSERT_EQ(server.startInBackground(), "");
        // The client gets no answer but is not left hanging: the connection is closed when the
        // start fails.
        EXPECT_EQ(
            sendRawRequest(server.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"),
            "");
        EXPECT_FALSE(server.running());
        // With the call long returned, the message callback is where the failure is reported.
        EXPECT_NE(messages.find("cannot start: cannot open the log store"), std::string::npos) << messages;
    }
    {
        // A port in use is an error of the call itself.
        RunningServer first(testSettings(folder));
        auto settings = testSettings(folder);
        settings.port = first->port();
        GameServer second(settings, [](const std::string&) {});
        EXPECT_NE(second.startInBackground().find("cannot listen"), std::string::npos);
        EXPECT_FALSE(second.running());
    }
}
