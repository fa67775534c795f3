// `tovrin play --script F --screenshot-dir D` as a whole: each `screenshot`
// line leaves a PNG of what the window would show, with no display.

#include "frontend/sdl/PictureCodec.h"
#include "support/TempFolder.h"
#include "support/TovrinBinary.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

struct PlayRun {
    // What pclose returns: a wait status and not the plain exit code, so compare it only with 0.
    // It stays -1 if the command could not be started.
    int status = -1;
    std::string output;
};

PlayRun play(const std::string& script, const fs::path& shots, const fs::path& work)
{
    // Both display variables are unset, so the run cannot lean on a desktop session; 2>&1 puts
    // error messages into the output that the tests search.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + tovrinBinary() + " play --script " + script
        + " --data " + fixturesDir() + "/frontend/data --settings " + (work / "settings.toml").string()
        + " --screenshot-dir " + shots.string() + " 2>&1";
    PlayRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    // Reads until the command closes its end, before pclose waits for it. The buffer is not
    // null-terminated, so append takes the count.
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    run.status = pipe ? pclose(pipe) : -1;
    return run;
}

Uint32 pixel(SDL_Surface* s, int x, int y)
{
    // pitch is in bytes and may include padding, so the row is found in bytes before the cast. The
    // surface must have four bytes per pixel.
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<Uint32*>(row)[x];
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override { m_work = m_folder.path(); }
    test::TempFolder m_folder;
    fs::path m_work;
};

TEST_F(Screenshots, EachScreenshotLineSavesWhatTheWindowShows)
{
    PlayRun run = play(fixturesDir() + "/frontend/screens.play", m_work / "shots", m_work);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : { "frontend-start", "frontend-typed", "frontend-tutorial", "frontend-popup" }) {
        fs::path file = m_work / "shots" / (std::string(name) + ".png");
        std::string error;
        SDL_Surface* loaded = PictureCodec::load(file, error);
        ASSERT_NE(loaded, nullptr) << error;
        // The conversion makes a second surface in the layout that pixel() needs, so both have to
        // be freed.
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(image->w, 540);
        EXPECT_EQ(image->h, 960);
        // The band at the top is the fixture's pink, dimmed under the tutorial and the pop-up.
        Uint8 r, g, b, a;
        SDL_GetRGBA(pixel(image, 20, 20), image->format, &r, &g, &b, &a);
        if (std::string(name) == "frontend-start" || std::string(name) == "frontend-typed")
            EXPECT_EQ((std::array<int, 3> { r, g, b }), (std::array<int, 3> { 0xee, 0x87, 0xb4 })) << name;
        else
            EXPECT_LT(r, 0xee / 2) << name;
        SDL_FreeSurface(image);
    }
}

TEST_F(Screenshots, ANameThatLeavesTheFolderIsRefused)
{
    fs::path script = m_work / "bad.play";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before play reads it. The bad name is on its second line, hence bad.play:2 below.
    std::ofstream(script) << "frames 1\nscreenshot ../outside\n";
    PlayRun run = play(script.string(), m_work / "shots", m_work);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("bad.play:2"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("not a plain file name"), std::string::npos) << run.output;
    // From the shots folder, ../outside leads to exactly this place.
    EXPECT_FALSE(fs::exists(m_work / "outside.png"));
}

} // namespace
} // namespace tovrin
