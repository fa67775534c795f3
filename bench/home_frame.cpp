// One frame of the real game on the home screen: the header reads and parses
// "addTime" and writes the countdown, the footer checks its four tabs, the
// home screen follows "addFrag". Two states:
//   HomeFrameCooldown   the 30-minute advert cooldown is running;
//   HomeFrameAvailable  the advert can be watched (the parameter write is a no-op).
// A frame at 60 frames per second has 16.7 ms; these should be a small share.

#include "game/GameBehaviours.h"
#include "game/state/DateTimeText.h"
#include "platform/Runtime.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Button.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace tovrin;

std::unique_ptr<Runtime> homeScreen()
{
    RuntimeOptions options;
    options.dataDir = std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
    options.savePath = std::filesystem::path();
    options.settingsPath = std::filesystem::path();
    options.scripted = true;
    options.echoLog = false;
    auto runtime = std::make_unique<Runtime>(options, game::registerGameBehaviours);
    std::vector<std::string> errors;
    if (!runtime->load(errors))
        return nullptr;
    runtime->params().SetParam("tutorialStoryFlag", false);
    runtime->run(2.0);
    if (auto* start = runtime->scene().findPath("/Canvas/StartTitle/StartButton"))
        if (auto* button = start->component<Button>())
            button->click();
    runtime->run(1.0);
    return runtime;
}

void run(benchmark::State& state, bool cooldown)
{
    auto runtime = homeScreen();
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
