// The first drawing of real game screens with a new renderer: every picture
// decoded at the size it is drawn at and every text rendered, as when a screen
// is first shown. The pictures a drawing needs are decoded side by side.
//   FirstDrawStart/W   the start screen at W pixels wide (the window's 486, a phone's 1080);
//   FirstDrawHome/W    the home screen, after the start button.
// The counter "pictures" is how many the drawing decodes.

#include "frontend/sdl/FontLocator.h"
#include "frontend/sdl/OffscreenRenderer.h"
#include "lib/RealGame.h"
#include "platform/scene/DisplayList.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace tovrin;

void firstDraw(benchmark::State& state, bool home)
{
    auto runtime = bench::realGame(home);
    if (!runtime) {
        state.SkipWithError("the game did not load");
        return;
    }
    std::string problem;
    auto font = FontLocator::find("", problem);
    if (!font) {
        state.SkipWithError(problem.c_str());
        return;
    }
    SdlRendererOptions options;
    options.fontPath = *font;
    options.pictureFolder = bench::kDataDir / "images";
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = std::make_unique<OffscreenRenderer>(width, width * 16 / 9, options);
        if (!renderer->ok()) {
            state.SkipWithError(renderer->error().c_str());
            return;
        }
        state.ResumeTiming();
        renderer->draw(runtime->scene());
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
    std::set<std::string> pictures;
    DisplayList list = DisplayList::build(runtime->scene());
    for (const auto& item : list.items())
        if (item.kind == DrawKind::Picture)
            pictures.insert(item.picture);
    state.counters["pictures"] = static_cast<double>(pictures.size());
}

void FirstDrawStart(benchmark::State& state)
{
    firstDraw(state, false);
}
void FirstDrawHome(benchmark::State& state)
{
    firstDraw(state, true);
}

} // namespace

BENCHMARK(FirstDrawStart)->Arg(486)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FirstDrawHome)->Arg(486)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
