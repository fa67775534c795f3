// The music decoder of the window: its output joins the pieces it decodes, and
// the end of a track to its start, without a step. A sine shows any fault: its
// second difference is tiny (0.3 × (2π × 220 / 44100)² ≈ 0.0003), a seam's is
// not. (The fixture's own loop point carries the small coding error of a
// file's ends, about 0.01, so it is held to a bound of its own.)

#include "frontend/sdl/MusicStream.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace tovrin {
namespace {

std::filesystem::path fixture(const std::string& name)
{
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return std::filesystem::path(dir ? dir : TOVRIN_SOURCE_DIR "/tests/fixtures") / "audio" / name;
}

TEST(MusicStream, ResampledPiecesAndTheLoopPointJoinWithoutASeam)
{
    struct Case {
        int rate, channels;
        std::size_t chunk; // frames asked for per call, as a mixer would
    };
    const Case cases[] = { { 44100, 2, 1024 }, { 48000, 2, 333 }, { 22050, 1, 512 } };
    for (auto& c : cases) {
        std::string problem;
        auto stream = MusicStream::open(fixture("low.ogg"), c.rate, c.channels, problem);
        ASSERT_TRUE(stream) << problem;
        // 1.3 s: the half-second track loops twice.
        std::size_t frames = static_cast<std::size_t>(1.3 * c.rate);
        std::vector<float> out(frames * c.channels);
        for (std::size_t at = 0; at < frames; at += c.chunk)
            stream->read(out.data() + at * c.channels, std::min(c.chunk, frames - at));
        EXPECT_FALSE(stream->failed());
        double worst = 0, worstAtLoop = 0, loudest = 0;
        const double loop = 0.5 * c.rate; // output frames per pass of the track
        for (std::size_t i = 2; i < frames; ++i) {
            float a = out[(i - 2) * c.channels], b = out[(i - 1) * c.channels], d = out[i * c.channels];
            double sinceLoop = std::fmod(double(i), loop);
            bool atLoop = sinceLoop < 4 || loop - sinceLoop < 4;
            double& into = atLoop ? worstAtLoop : worst;
            into = std::max(into, double(std::fabs(d - 2 * b + a)));
            loudest = std::max(loudest, double(std::fabs(d)));
            if (c.channels == 2) {
                ASSERT_EQ(out[i * 2], out[i * 2 + 1]) << "mono spreads to both channels";
            }
        }
        double omega = 2 * 3.14159265 * 220 / c.rate;
        EXPECT_LT(worst, 0.3 * omega * omega * 3 + 0.0005) << c.rate << " Hz in pieces of " << c.chunk;
        EXPECT_LT(worstAtLoop, 0.02) << c.rate << " Hz at the loop point";
        EXPECT_NEAR(loudest, 0.3, 0.03) << c.rate;
    }
}

TEST(MusicStream, AFileThatIsNotOggIsRefusedWithItsName)
{
    std::string problem;
    EXPECT_FALSE(MusicStream::open(fixture("README.md"), 44100, 2, problem));
    EXPECT_NE(problem.find("README.md"), std::string::npos) << problem;
    EXPECT_FALSE(MusicStream::open(fixture("missing.ogg"), 44100, 2, problem));
}

} // namespace
} // namespace tovrin
