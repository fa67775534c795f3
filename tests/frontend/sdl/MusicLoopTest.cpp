// The data set's music, checked where a listener would hear a fault: every
// track of the catalogue lasts at least a minute before it loops, and its
// last sample leads into its first without a gap or a click: neither end is
// silent, the step between them is no more than the coding errors of the
// file's two ends explain, and the player's join (LoopJoin) leaves none. Only the ends are decoded (a seek to
// the last few milliseconds), so this stays cheap.

#include "frontend/sdl/LoopJoin.h"
#include "platform/services/AudioCatalogue.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <opusfile.h>
#include <vector>

namespace tovrin {
namespace {

// Reads `frames` frames of the first channel from where the file stands.
std::vector<float> readFrames(OggOpusFile* file, long frames)
{
    const int channels = op_channel_count(file, -1);
    std::vector<float> out, piece(static_cast<std::size_t>(frames * channels));
    while (static_cast<long>(out.size()) < frames) {
        int got = op_read_float(file, piece.data(),
            static_cast<int>((frames - static_cast<long>(out.size())) * channels), nullptr);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i)
            out.push_back(piece[static_cast<std::size_t>(i * channels)]);
    }
    return out;
}

double rms(const std::vector<float>& s)
{
    double sum = 0;
    for (float x : s)
        sum += double(x) * x;
    return std::sqrt(sum / double(s.size()));
}

double largestStep(const std::vector<float>& s)
{
    double step = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        step = std::max(step, double(std::fabs(s[i] - s[i - 1])));
    return step;
}

TEST(MusicLoopTest, EveryTrackLastsAMinuteAndLoopsWithoutAClick)
{
    const char* data = std::getenv("TOVRIN_DATA_DIR");
    std::vector<std::string> problems;
    auto catalogue = AudioCatalogue::load(
        std::filesystem::path(data ? data : TOVRIN_SOURCE_DIR "/data") / "audio", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_FALSE(catalogue.allMusic().empty());
    for (auto& [name, clip] : catalogue.allMusic()) {
        int error = 0;
        OggOpusFile* file = op_open_file(clip.path.c_str(), &error);
        ASSERT_TRUE(file) << clip.path;
        const long rate = 48000; // Opus decodes at 48 kHz whatever it was made from
        ogg_int64_t total = op_pcm_total(file, -1);
        EXPECT_GE(total, 60 * rate) << name;
        long window = rate / 50; // 20 ms either side of the loop point
        ASSERT_EQ(op_pcm_seek(file, total - window), 0) << name;
        std::vector<float> around = readFrames(file, window);
        ASSERT_EQ(op_pcm_seek(file, 0), 0) << name;
        std::vector<float> start = readFrames(file, window);
        op_free(file);
        ASSERT_EQ(static_cast<long>(around.size()), window) << name;
        ASSERT_EQ(static_cast<long>(start.size()), window) << name;
        double inside = std::max(largestStep(around), largestStep(start));
        double endLevel = rms(around), startLevel = rms(start);
        // Neither end falls silent (an encoder's padding left in, a pass cut
        // short): the music goes on across the loop point.
        EXPECT_GT(std::min(endLevel, startLevel), std::max(endLevel, startLevel) / 30)
            << name << ": the last 20 ms at RMS " << endLevel << ", the first at " << startLevel;
        // What the player takes out at the join is the coding error of the
        // two ends, of the order of the music's own level there; a pop or a
        // garbled first packet would be many times larger.
        double taken = std::fabs(start.front() - (2 * around.back() - around[around.size() - 2]));
        EXPECT_LE(taken, 2 * std::hypot(endLevel, startLevel) / std::sqrt(2.0))
            << name << ": the loop point steps " << taken << " at a level of " << endLevel << " / "
            << startLevel;
        // And after the join, the way on from the end steps no further than the music does.
        std::vector<float> joined(around.end() - 2, around.end());
        LoopJoin join;
        join.begin(&joined[0], &joined[1], 1);
        join.apply(start.data(), start.size());
        joined.insert(joined.end(), start.begin(), start.end());
        EXPECT_LE(largestStep(joined), std::max(inside, 0.01)) << name;
    }
}

} // namespace
} // namespace tovrin
