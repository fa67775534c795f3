// Figures for the scenario scripts: parsing the bundled scenario folder (done
// once at start-up and by lint) and playing every chapter through in skip mode.
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLibrary.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>

namespace {

// Times loading the scenario folder into a fresh library, and running an engine from every label
// in it to the end. Playback loads the folder once outside the timing, then steps the engine at 60
// updates per simulated second without waiting.
const std::string kFolder = TOVRIN_SOURCE_DIR "/data/scenario";

void LoadScenarioFolder(benchmark::State& state)
{
    std::size_t statements = 0;
    for (auto _ : state) {
        tovrin::ScenarioLibrary library;
        library.load(kFolder);
        statements = library.script().size();
        benchmark::DoNotOptimize(statements);
    }
    state.counters["statements"] = static_cast<double>(statements);
}
BENCHMARK(LoadScenarioFolder)->Unit(benchmark::kMillisecond);

void PlayEveryLabelInSkipMode(benchmark::State& state)
{
    tovrin::Log log;
    log.setEcho(false);
    tovrin::ParamStore params(log);
    tovrin::ScenarioEngine engine(log, params);
    engine.loadFolder(kFolder);
    // No page delay while skipping, so simulated waiting adds no frames for it.
    engine.settings().skipPageSeconds = 0.0;
    engine.SetSkipMode(true);
    std::size_t frames = 0;
    for (auto _ : state) {
        for (const auto& [label, index] : engine.library().script().labels()) {
            engine.StartScenario(label);
            while (!engine.IsScenarioEnded()) {
                // Choices always take the first option, so other options are not followed from
                // here.
                if (engine.choiceShown())
                    engine.choose(0);
                engine.update(1.0 / 60.0);
                frames++;
            }
        }
    }
    // frames adds up over all iterations, and kIsRate divides it by the elapsed benchmark time.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayEveryLabelInSkipMode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
