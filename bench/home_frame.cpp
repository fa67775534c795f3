// One frame of the real game on the home screen: the header reads and parses
// "addTime" and writes the countdown, the footer checks its four tabs, the
// home screen follows "addFrag". Two states:
//   HomeFrameCooldown   the 30-minute advert cooldown is running;
//   HomeFrameAvailable  the advert can be watched (the parameter write is a no-op).
// A frame at 60 frames per second has 16.7 ms; these should be a small share.

#include "game/state/DateTimeText.h"
#include "lib/RealGame.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace tovrin;

void run(benchmark::State& state, bool cooldown)
{
    auto runtime = bench::realGame(true);
    if (!runtime || !runtime->scene().findPath("/Canvas/TitleView")->activeSelf()) {
        state.SkipWithError("the home screen did not open");
        return;
    }
    auto now = runtime->scriptedClock()->nowSeconds();
    runtime->params().SetParam("addTime", cooldown ? game::DateTimeText::format(now) : std::string());
    for (auto _ : state)
        runtime->frame(1.0 / 60);
}

void HomeFrameCooldown(benchmark::State& state)
{
    run(state, true);
}
void HomeFrameAvailable(benchmark::State& state)
{
    run(state, false);
}

} // namespace

BENCHMARK(HomeFrameCooldown)->Unit(benchmark::kMicrosecond);
BENCHMARK(HomeFrameAvailable)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
