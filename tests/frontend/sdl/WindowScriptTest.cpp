// `tovrin play --window --script F --screenshot-dir D` under a private Xvfb
// display: the script is shown in the window and its screenshots are the
// window's own pixels, the same the off-screen renderer draws.

#include "frontend/sdl/PictureCodec.h"
#include "support/TempFolder.h"
#include "support/TovrinBinary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// The status is what pclose returns, a wait status and not a plain exit code, so compare it only
// with 0. It stays -1 when the command could not be started.
struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun command(const std::string& line)
{
    ProgramRun run;
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n;
    // Reads to the end of the output before pclose, so a program that prints a lot cannot block on
    // a full pipe.
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    run.status = pipe ? pclose(pipe) : -1;
    return run;
}

class WindowScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        m_work = m_folder.path();
        // Half the canvas: 540 x 960, the size of the off-screen screenshots.
        std::ofstream(m_work / "settings.toml") << "[window]\nscale = 0.5\n";
    }
    // Both ways run the same command with the same settings, so only the way of drawing differs.
    // The virtual screen of 800 x 1200 leaves room for the 540 x 960 window.
    ProgramRun play(const std::string& script, const fs::path& shots, bool window)
    {
        std::string base = tovrinBinary() + " play --script " + script + " --data " + fixturesDir()
            + "/frontend/data --settings " + (m_work / "settings.toml").string() + " --screenshot-dir "
            + shots.string();
        // libdbus, which SDL starts with the display, keeps a buffer to the end.
        if (window)
            return command("env LSAN_OPTIONS=suppressions=" + fixturesDir()
                + "/frontend/lsan-display.supp:print_suppressions=0 xvfb-run -a -s '-screen 0 800x1200x24' "
                + base + " --window");
        // The display variables are removed, so this run cannot reach the desktop of whoever runs
        // the tests.
        return command("env -u DISPLAY -u WAYLAND_DISPLAY " + base);
    }
    test::TempFolder m_folder;
    fs::path m_work;
};

// Converts to one fixed format, so that the same byte offset is the same channel in both images
// whatever the files held. The caller frees the result.
SDL_Surface* load(const fs::path& file, std::string& error)
{
    SDL_Surface* loaded = PictureCodec::load(file, error);
    if (!loaded)
        return nullptr;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return image;
}

TEST_F(WindowScript, ScreenshotsOfTheWindowMatchTheOffscreenOnes)
{
    std::string script = fixturesDir() + "/frontend/screens.play";
    // Each run has its own folder, because both write screenshots with the same names.
    ProgramRun windowRun = play(script, m_work / "window", true);
    ASSERT_EQ(windowRun.status, 0) << windowRun.output;
    ProgramRun offscreenRun = play(script, m_work / "offscreen", false);
    ASSERT_EQ(offscreenRun.status, 0) << offscreenRun.output;
    for (const char* name : { "frontend-start", "frontend-typed", "frontend-tutorial", "frontend-popup" }) {
        std::string error;
        SDL_Surface* shown = load(m_work / "window" / (std::string(name) + ".png"), error);
        ASSERT_NE(shown, nullptr) << name << ": " << error;
        SDL_Surface* drawn = load(m_work / "offscreen" / (std::string(name) + ".png"), error);
        ASSERT_NE(drawn, nullptr) << name << ": " << error;
        ASSERT_EQ(shown->w, drawn->w) << name;
        ASSERT_EQ(shown->h, drawn->h) << name;
        // Pixels that differ by more than a rounding step, in any channel.
        long different = 0;
        for (int y = 0; y < shown->h; ++y) {
            // Rows are found through each image's own pitch, which may be larger than w * 4.
            auto* a = static_cast<Uint8*>(shown->pixels) + y * shown->pitch;
            auto* b = static_cast<Uint8*>(drawn->pixels) + y * drawn->pitch;
            for (int x = 0; x < shown->w * 4; x += 4) {
                // Only red, green and blue are compared, not alpha. The break counts a pixel once
                // even if several channels differ.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a[x + c] - b[x + c]) > 2) {
                        ++different;
                        break;
                    }
            }
        }
        // Fewer than one pixel in a hundred may differ: at 540 x 960 the limit is 5184.
        EXPECT_LT(different, shown->w * shown->h / 100) << name;
        SDL_FreeSurface(shown);
        SDL_FreeSurface(drawn);
    }
}

TEST_F(WindowScript, AFailedExpectationFailsTheWindowedRunAndANameLeavingTheFolderIsRefused)
{
    fs::path failing = m_work / "failing.play";
    std::ofstream(failing) << "frames 1\nexpect active NoSuchObject\n";
    ProgramRun run = play(failing.string(), m_work / "shots", true);
    EXPECT_NE(run.status, 0) << run.output;
    // The expectation stands on the second line of the script, and the message has to name both
    // file and line.
    EXPECT_NE(run.output.find("failing.play:2"), std::string::npos) << run.output;

    fs::path bad = m_work / "bad.play";
    std::ofstream(bad) << "frames 1\nscreenshot ../outside\n";
    run = play(bad.string(), m_work / "shots", true);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("not a plain file name"), std::string::npos) << run.output;
    // Taken relative to the shots folder, "../outside" would end up directly in m_work, so that is
    // where the file must not appear.
    EXPECT_FALSE(fs::exists(m_work / "outside.png"));
}

} // namespace
} // namespace tovrin
