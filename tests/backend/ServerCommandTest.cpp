#include "backend/ServerTestSupport.h"
#include "backend/SqliteLogStore.h"
#include "support/RawHttp.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono_literals;
using namespace tovrin;
using namespace tovrin::test;

namespace {

std::string serverBinary()
{
    const char* bin = std::getenv("TOVRIN_SERVER_BIN");
    return bin ? bin : "";
}

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    ::pclose(pipe);
    return output;
}

} // namespace

TEST(ServerCommandTest, ServeStoresEveryLogBeforeItExitsOnSigterm)
{
    if (serverBinary().empty()) {
        GTEST_SKIP() << "TOVRIN_SERVER_BIN is not set (ctest sets it)";
    }
    TempFolder folder;
    int port = unusedLoopbackPort();
    folder.write("s.toml",
        "[server]\nport = " + std::to_string(port)
            + "\n[limits]\nrate_limit_per_second = 0\n[storage]\nsqlite_path = \"logs.sqlite\"\n"
              "batch_delay_ms = 2000\n");
    std::string config = (folder.path() / "s.toml").string();

    pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execl(serverBinary().c_str(), "tovrin-server", "serve", "--config", config.c_str(), nullptr);
        ::_exit(127);
    }
    CurlHttp http(500ms, 2000ms);
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        up = http.get(base + "/healthz").status == 200;
        if (!up) {
            std::this_thread::sleep_for(25ms);
        }
    }
    ASSERT_TRUE(up);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(
            postForm(http, base + "/viverivu/outPutLog.php", { { "log", "line\t" + std::to_string(i) } })
                .body,
            "ok");
    }
    // The batching delay is long: these logs are still queued when the signal comes.
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::string output = run(serverBinary() + " logs --tail 2 --config " + config + " 2>/dev/null");
    std::string error;
    auto store = SqliteLogStore::open(folder.path() / "logs.sqlite", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->count(error), 20);
    // The newest two, oldest first, one per line, with the tab shown escaped.
    auto firstLine = output.substr(0, output.find('\n'));
    EXPECT_NE(firstLine.find("\t127.0.0.1\tline\\t18"), std::string::npos) << output;
    EXPECT_NE(output.find("\t127.0.0.1\tline\\t19\n"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2);
}

TEST(ServerCommandTest, BadSettingsFileStopsTheServerWithItsReason)
{
    if (serverBinary().empty()) {
        GTEST_SKIP() << "TOVRIN_SERVER_BIN is not set (ctest sets it)";
    }
    TempFolder folder;
    folder.write("bad.toml", "[limits]\nmax_body_bytes = \"big\"\n");
    std::string output
        = run(serverBinary() + " --config " + (folder.path() / "bad.toml").string() + " 2>&1; echo exit=$?");
    EXPECT_NE(output.find("bad.toml:2: limits.max_body_bytes: expected an integer"), std::string::npos)
        << output;
    EXPECT_NE(output.find("exit=2"), std::string::npos) << output;
}
