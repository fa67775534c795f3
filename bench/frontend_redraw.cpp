// Costs of drawing a screen, on the window's renderer drawing off-screen:
//   FullRedraw/486      a full redraw of 200 objects (a panel and a Japanese
//                       text each) at the default window size, 486 x 864, with
//                       the text and picture caches warm (goal: at most 4 ms);
//   FullRedraw/1080     the same at the canvas's full size, 1080 x 1920;
//   FirstDraw/486       the first draw, every text rendered into the cache;
//   BuildDisplayList    walking the 200 objects into a display list;
//   HitTest             finding what a tap reaches on that screen;
//   IdleCheck           what an idle frame costs the front-end: the check
//                       that nothing changed (no drawing).

#include "frontend/sdl/FontLocator.h"
#include "frontend/sdl/OffscreenRenderer.h"
#include "platform/scene/Button.h"
#include "platform/scene/DisplayList.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace tovrin;

const char* const kLines[] = {
    "ヒサメ「きょうは、夏の雨だね。」",
    "カガリは『ふふっ』と笑った。",
    "思い出 %d 「篝火の夜」",
    "<color=#e0457b>神さま</color>との約束 %d",
    "<size=30>桃のおくりもの</size> %d",
};

// 200 objects: 100 panels (an Image) each with a text child, on a 10 x 10 grid.
std::unique_ptr<Scene> makeScreen()
{
    auto scene = std::make_unique<Scene>();
    auto& canvas = scene->root().addChild(std::make_unique<SceneObject>("Canvas"));
    canvas.setSize({ kCanvasWidth, kCanvasHeight });
    canvas.addComponent<Image>().setColor({ 255, 244, 248, 255 });
    for (int i = 0; i < 100; ++i) {
        auto& panel = canvas.addChild(std::make_unique<SceneObject>("Panel"));
        panel.setLocalPosition({ -486 + (i % 2) * 540.0f + 243 - 243, 900 - (i / 2) * 37.0f });
        panel.setSize({ 520, 34 });
        auto& image = panel.addComponent<Image>();
        image.setColor({ 255, 255, 255, 255 });
        image.setCornerRadius(8);
        panel.addComponent<Button>();
        auto& label = panel.addChild(std::make_unique<SceneObject>("Text"));
        label.setSize({ 500, 34 });
        auto& text = label.addComponent<Text>();
        char line[200];
        std::snprintf(line, sizeof line, kLines[i % 5], i);
        text.setText(line);
        text.setFontSize(26);
        text.setColor({ 48, 48, 48, 255 });
        text.setAlign(HorizontalAlign::Left, VerticalAlign::Middle);
    }
    scene->start();
    return scene;
}

std::unique_ptr<OffscreenRenderer> makeRenderer(int width)
{
    std::string problem;
    auto font = FontLocator::find("", problem);
    if (!font) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::exit(1);
    }
    SdlRendererOptions options;
    options.fontPath = *font;
    return std::make_unique<OffscreenRenderer>(width, width * 16 / 9, options);
}

void FullRedraw(benchmark::State& state)
{
    auto scene = makeScreen();
    auto renderer = makeRenderer(static_cast<int>(state.range(0)));
    renderer->draw(*scene);
    for (auto _ : state)
        renderer->draw(*scene);
    state.counters["objects"] = 200;
}

void FirstDraw(benchmark::State& state)
{
    auto scene = makeScreen();
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = makeRenderer(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        renderer->draw(*scene);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}

void BuildDisplayList(benchmark::State& state)
{
    auto scene = makeScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(DisplayList::build(*scene));
}

void HitTestOnScreen(benchmark::State& state)
{
    auto scene = makeScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(HitTest::at(*scene, { 200, -700 }));
}

void IdleCheck(benchmark::State& state)
{
    auto scene = makeScreen();
    auto renderer = makeRenderer(486);
    renderer->renderer().drawIfChanged(*scene);
    for (auto _ : state) {
        scene->frame(1.0 / 60);
        benchmark::DoNotOptimize(renderer->renderer().drawIfChanged(*scene));
    }
    state.counters["draws"] = static_cast<double>(renderer->renderer().drawCount());
}

} // namespace

BENCHMARK(FullRedraw)
    ->Arg(486)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(FirstDraw)->Arg(486)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BuildDisplayList)->Unit(benchmark::kMicrosecond);
BENCHMARK(HitTestOnScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleCheck)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
