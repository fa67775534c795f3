// The data set's music, checked where a listener would hear a fault: every
// track of the catalogue lasts at least a minute before it loops, and its
// last sample leads into its first without a click. Only the ends are
// decoded (a seek to the last few milliseconds), so this stays cheap.

#include "platform/services/AudioCatalogue.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace tovrin {
namespace {

// Reads `frames` frames of the first channel from where the file stands.
std::vector<float> readFrames(OggVorbis_File& file, long frames)
{
    std::vector<float> out;
    while (static_cast<long>(out.size()) < frames) {
        float** planes = nullptr;
        int section = 0;
        long got = ov_read_float(
            &file, &planes, static_cast<int>(frames - static_cast<long>(out.size())), &section);
        if (got <= 0)
            break;
        out.insert(out.end(), planes[0], planes[0] + got);
    }
    return out;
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
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen(clip.path.c_str(), &file), 0) << clip.path;
        double seconds = ov_time_total(&file, -1);
        EXPECT_GE(seconds, 60) << name;
        long rate = ov_info(&file, -1)->rate;
        long window = rate / 50; // 20 ms either side of the loop point
        ogg_int64_t total = ov_pcm_total(&file, -1);
        ASSERT_EQ(ov_pcm_seek(&file, total - window), 0) << name;
        std::vector<float> around = readFrames(file, window);
        ASSERT_EQ(ov_pcm_seek(&file, 0), 0) << name;
        std::vector<float> start = readFrames(file, window);
        ov_clear(&file);
        ASSERT_EQ(static_cast<long>(around.size()), window) << name;
        double inside = std::max(largestStep(around), largestStep(start));
        double join = std::fabs(start.front() - around.back());
        // The join steps no further than the music does on either side of it.
        EXPECT_LE(join, std::max(inside, 0.01))
            << name << ": the loop point steps " << join << ", the music around it at most " << inside;
    }
}

} // namespace
} // namespace tovrin
