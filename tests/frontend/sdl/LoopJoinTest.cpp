// The loop point's join: a step between the track's end and its start is
// taken out, whatever pieces the frames after it come in, while the music's
// own slope across the join is left alone.

#include "frontend/sdl/LoopJoin.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tovrin {
namespace {

TEST(LoopJoin, TakesOutTheStepAndKeepsTheSlope)
{
    struct Case {
        const char* what;
        float step; // added to the frames after the loop point
        std::size_t piece; // frames handed over per call
    };
    const Case cases[] = {
        { "a step, in one piece", 0.08f, 1024 },
        { "a step, in small pieces", -0.05f, 7 },
        { "no step", 0.0f, 100 },
    };
    for (auto& c : cases) {
        // A rising ramp across the loop point, both channels apart.
        const float slope = 0.001f;
        std::vector<float> after(2 * 600);
        for (std::size_t i = 0; i < 600; ++i) {
            after[2 * i] = slope * float(i + 2) + c.step;
            after[2 * i + 1] = -slope * float(i + 2) - c.step;
        }
        const float before[2] = { 0.0f, 0.0f }, last[2] = { slope, -slope };
        LoopJoin join;
        join.begin(before, last, 2);
        for (std::size_t at = 0; at < 600; at += c.piece)
            join.apply(after.data() + 2 * at, std::min(c.piece, 600 - at));
        EXPECT_FALSE(join.active()) << c.what;
        // Continuous with the end, then back on the (stepped) music after 5 ms.
        EXPECT_NEAR(after[0], 2 * slope, 1e-6) << c.what;
        EXPECT_NEAR(after[1], -2 * slope, 1e-6) << c.what;
        double largest = 0;
        for (std::size_t i = 1; i < 600; ++i)
            largest = std::max(largest, double(std::fabs(after[2 * i] - after[2 * (i - 1)])));
        EXPECT_LT(largest, slope + std::fabs(c.step) / LoopJoin::kFrames + 1e-5) << c.what;
        EXPECT_NEAR(after[2 * 599], slope * 601 + c.step, 1e-5) << c.what;
    }
}

} // namespace
} // namespace tovrin
