// The real tovrin-server, run with the settings file the project ships, and
// the real game started against it: the version check passes and a log the
// game writes is stored and shown by `logs --tail`.

#include "backend/ServerTestSupport.h"
#include "support/RawHttp.h"
#include "support/TovrinBinary.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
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

std::string dataFolder()
{
    const char* env = std::getenv("TOVRIN_DATA_DIR");
    return env && *env ? env : TOVRIN_SOURCE_DIR "/data";
}

std::string run(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    int code = ::pclose(pipe);
    if (status)
        *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return output;
}

std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ShippedConfigTest, TheGameStartsAgainstTheServerRunWithTheShippedSettings)
{
    if (serverBinary().empty())
        GTEST_SKIP() << "TOVRIN_SERVER_BIN is not set (ctest sets it)";
    TempFolder folder;
    // The shipped file as it is, but for the port (a free one, so tests can run
    // side by side) and its data folder written out in full (the copy lives elsewhere).
    std::string shipped = readText(TOVRIN_SOURCE_DIR "/config/tovrin-server.toml");
    ASSERT_FALSE(shipped.empty());
    int port = unusedLoopbackPort();
    std::string config
        = std::regex_replace(shipped, std::regex(R"(\nport = 8080)"), "\nport = " + std::to_string(port));
    config = std::regex_replace(
        config, std::regex(R"(folder = "\.\./data")"), "folder = \"" + dataFolder() + "\"");
    ASSERT_NE(config, shipped);
    folder.write("tovrin-server.toml", config);
    std::string configFile = (folder.path() / "tovrin-server.toml").string();

    pid_t child = ::fork();
    if (child == 0) {
        std::freopen((folder.path() / "server.err").c_str(), "w", stderr);
        ::execl(serverBinary().c_str(), "tovrin-server", "serve", "--config", configFile.c_str(), nullptr);
        ::_exit(127);
    }
    CurlHttp http(500ms, 2000ms);
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        up = http.get(base + "/healthz").status == 200;
        if (!up)
            std::this_thread::sleep_for(25ms);
    }
    if (!up) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        FAIL() << "the server did not start:\n" << readText(folder.path() / "server.err");
    }

    const std::string marker = "a log from the start against the shipped settings";
    folder.write("game.toml", "[server]\naddress = \"" + base + "\"\n");
    folder.write("start.play",
        "expect active StartTitle\n"
        "expect dialog none\n"
        "log \""
            + marker
            + "\"\n"
              "wait 1\n"
              "expect dialog none\n");
    int status = -1;
    std::string played = run(tovrinBinary() + " play --script " + (folder.path() / "start.play").string()
            + " --settings " + (folder.path() / "game.toml").string() + " --data " + dataFolder() + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << played;

    std::string logs;
    for (int i = 0; i < 100 && logs.find(marker) == std::string::npos; ++i) {
        logs = run(serverBinary() + " logs --tail 50 --config " + configFile + " 2>/dev/null");
        if (logs.find(marker) == std::string::npos)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(logs.find("\t127.0.0.1\t" + marker), std::string::npos) << logs;

    ::kill(child, SIGTERM);
    int serverStatus = 0;
    ::waitpid(child, &serverStatus, 0);
    EXPECT_TRUE(WIFEXITED(serverStatus) && WEXITSTATUS(serverStatus) == 0) << serverStatus;
    // The data version came from the data folder the shipped settings serve.
    EXPECT_NE(readText(folder.path() / "server.err").find("data version 1.0.0"), std::string::npos)
        << readText(folder.path() / "server.err");
}
