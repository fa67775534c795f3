// Plays the terminal front-end the way a person does: in a real terminal
// (tmux), typing keys and reading the screen. Bounded: every wait gives up
// after a few seconds and the tmux server is private to the test.

#include "support/TempFolder.h"
#include "support/TovrinBinary.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

std::string runCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    int rc = pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

class Tmux {
public:
    explicit Tmux(fs::path folder)
        : m_socket((folder / "tmux.sock").string())
    { }
    ~Tmux() { runCommand(tmux("kill-server") + " 2>/dev/null"); }

    std::string tmux(const std::string& args) const
    {
        return "LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color tmux -u -f /dev/null -S " + m_socket + " "
            + args;
    }
    bool start(const std::string& command)
    {
        int status = 0;
        runCommand(tmux("new-session -d -s play -x 110 -y 50 '" + command + "'") + " 2>&1", &status);
        return status == 0;
    }
    std::string screen() const { return runCommand(tmux("capture-pane -p -J -t play") + " 2>/dev/null"); }
    void keys(const std::string& text) const
    {
        runCommand(tmux("send-keys -t play -l '" + text + "'"));
        runCommand(tmux("send-keys -t play Enter"));
    }
    bool running() const
    {
        int status = 0;
        runCommand(tmux("has-session -t play") + " 2>/dev/null", &status);
        return status == 0;
    }
    // Waits until the screen shows `text`; false after `seconds`.
    bool waitFor(const std::string& text, double seconds = 10) const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string m_socket;
};

TEST(TextFrontendInTmux, ShowsNumberedButtonsAndTapsByNumber)
{
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed";
    std::string bin = tovrinBinary();
    std::string fixtures = fixturesDir();
    ASSERT_TRUE(fs::exists(bin)) << bin;
    test::TempFolder temp;
    fs::path folder = temp.path();
    {
        Tmux tmux(folder);
        std::string command = bin + " play --text --data " + fixtures + "/frontend/data --save "
            + (folder / "save.sqlite").string() + " --settings " + (folder / "settings.toml").string();
        ASSERT_TRUE(tmux.start(command));

        ASSERT_TRUE(tmux.waitFor("[1] はじめる")) << tmux.screen();
        std::string first = tmux.screen();
        EXPECT_NE(first.find("トヴリン ひなた神社の夏"), std::string::npos) << first;
        EXPECT_NE(first.find("[2] (off) 既読スキップ"), std::string::npos) << first;
        EXPECT_NE(first.find("[3] input: (なまえを入力してね)"), std::string::npos) << first;
        EXPECT_NE(first.find("クイズ (unavailable)"), std::string::npos) << first;

        tmux.keys("2");
        EXPECT_TRUE(tmux.waitFor("[2] (on) 既読スキップ")) << tmux.screen();

        tmux.keys("3");
        ASSERT_TRUE(tmux.waitFor("Type the text for")) << tmux.screen();
        tmux.keys("ヒサメ");
        EXPECT_TRUE(tmux.waitFor("[3] input: ヒサメ")) << tmux.screen();

        tmux.keys("42");
        EXPECT_TRUE(tmux.waitFor("There is no 42 on this screen.")) << tmux.screen();

        tmux.keys("q");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (tmux.running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(tmux.running()) << "q should end the game";
    }
}

} // namespace
} // namespace tovrin
