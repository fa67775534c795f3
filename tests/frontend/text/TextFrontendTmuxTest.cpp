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
#include <regex>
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
    // Everything printed so far, scrolled away or not.
    std::string history() const
    {
        return runCommand(tmux("capture-pane -p -J -S -5000 -t play") + " 2>/dev/null");
    }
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
    // Waits until the whole output holds `text` `count` times.
    bool waitForCount(const std::string& text, size_t count, double seconds = 10) const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            std::string all = history();
            size_t found = 0;
            for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
                ++found;
            if (found >= count)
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

// The number the screen gives the button whose line holds `label`, or "".
std::string numberOf(const std::string& screen, const std::string& label)
{
    std::string found;
    size_t begin = 0;
    while (begin < screen.size()) {
        size_t end = screen.find('\n', begin);
        if (end == std::string::npos)
            end = screen.size();
        std::string line = screen.substr(begin, end - begin);
        std::smatch m;
        if (line.find(label) != std::string::npos && std::regex_search(line, m, std::regex("\\[([0-9]+)\\]")))
            found = m[1];
        begin = end + 1;
    }
    return found;
}

// A new player through the tutorial (skipped) to the first pages of the
// first chapter, in the game's own data set, read the way a screen-reader
// user does: no object's name anywhere, the footer's buttons keep their
// numbers from screen to screen, Enter turns the page, and each page adds
// about one line.
TEST(TextFrontendInTmux, ReadsTheFirstChapterWithoutObjectNamesAndWithStableNumbers)
{
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed";
    std::string bin = tovrinBinary();
    ASSERT_TRUE(fs::exists(bin)) << bin;
    std::string pattern = (fs::temp_directory_path() / "tovrin-tmux-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path folder = pattern;
    {
        Tmux tmux(folder);
        std::string command = bin + " play --text --data " TOVRIN_SOURCE_DIR "/data --save "
            + (folder / "save.sqlite").string() + " --settings " + (folder / "settings.toml").string();
        ASSERT_TRUE(tmux.start(command));

        ASSERT_TRUE(tmux.waitFor("] はじめる", 15)) << tmux.screen();
        tmux.keys(numberOf(tmux.screen(), "はじめる"));
        ASSERT_TRUE(tmux.waitFor("input: (名前を入力)")) << tmux.screen();
        tmux.keys(numberOf(tmux.screen(), "名前を入力"));
        ASSERT_TRUE(tmux.waitFor("Type the text for \"名前を入力\"")) << tmux.screen();
        tmux.keys("さくら");
        ASSERT_TRUE(tmux.waitFor("input: さくら")) << tmux.screen();
        tmux.keys(numberOf(tmux.screen(), "] OK"));
        ASSERT_TRUE(tmux.waitFor("] 決定")) << tmux.screen();
        tmux.keys(numberOf(tmux.screen(), "] 決定"));

        // The tutorial: Enter goes on; its skip button comes with a number of its own.
        ASSERT_TRUE(tmux.waitFor("[Enter] 画面をタップして進む")) << tmux.screen();
        tmux.keys("");
        ASSERT_TRUE(tmux.waitFor("] スキップ")) << tmux.screen();
        std::string skip = numberOf(tmux.screen(), "] スキップ");
        tmux.keys("");
        ASSERT_TRUE(tmux.waitForCount("チケットが１枚必要です", 1)) << tmux.history();
        EXPECT_EQ(numberOf(tmux.screen(), "] スキップ"), skip) << "the skip button kept its number";
        tmux.keys(skip);
        ASSERT_TRUE(tmux.waitForCount("以上で説明は終了です", 1)) << tmux.history();
        tmux.keys("");

        // Home: the counts read with their names, then the chapter.
        ASSERT_TRUE(tmux.waitFor("] 思い出")) << tmux.screen();
        std::string home = tmux.screen();
        EXPECT_NE(home.find("チケット 0 玉串 0 桃"), std::string::npos) << home;
        std::string homeTab = numberOf(home, "] 思い出");
        ASSERT_FALSE(homeTab.empty()) << home;
        tmux.keys(numberOf(home, "] 5 昔話へ"));
        ASSERT_TRUE(tmux.waitFor("] 物語を読む")) << tmux.screen();
        EXPECT_EQ(numberOf(tmux.history(), "] 思い出"), homeTab) << "the footer kept its numbers";
        tmux.keys(numberOf(tmux.screen(), "] 物語を読む"));

        // Reading: each Enter turns the page and prints what is new.
        ASSERT_TRUE(tmux.waitForCount("うぐいすの声が", 1)) << tmux.history();
        size_t before = tmux.history().size();
        auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
        int printed = 0;
        const char* pages[] = { "日向町。", "仕事を辞めて" };
        for (const char* page : pages) {
            long start = lines(tmux.history());
            tmux.keys("");
            ASSERT_TRUE(tmux.waitForCount(page, 1)) << tmux.history();
            printed += static_cast<int>(lines(tmux.history()) - start);
        }
        EXPECT_LE(printed, 2 * 3) << tmux.history().substr(before);
        EXPECT_EQ(numberOf(tmux.history(), "] 思い出"), homeTab) << tmux.screen();

        // What the game printed (the command line above it names the test's folder).
        std::string all = tmux.history();
        all = all.substr(std::min(all.find("----------"), all.size()));
        std::smatch name;
        EXPECT_FALSE(std::regex_search(all, name, std::regex("[A-Z][a-z]+[A-Z][A-Za-z]*|Button|TapArea")))
            << name.str() << " in\n"
            << all;
        tmux.keys("q");
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace
} // namespace tovrin
