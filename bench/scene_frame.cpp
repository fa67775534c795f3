// Costs of the scene runtime:
//   IdleFrame2000          one frame of a scene of 2,000 objects with 200
//                          behaviours in which nothing changes (goal: median at
//                          most 20 µs);
//   LoadScene2000Data1000  loading that scene from its file and a data set of
//                          1,000 parameters, then starting the scene (goal: at
//                          most 20 ms).
// Run with --benchmark_repetitions=10 for medians; the program prints them.

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using namespace tovrin;
using nlohmann::json;

// A screen with a frame hook that finds nothing to do.
class IdleScreen : public Behaviour {
public:
    void onFrame() override { benchmark::DoNotOptimize(++m_frames); }

private:
    long m_frames = 0;
};

struct Fixture {
    std::filesystem::path dir;
    Fixture()
    {
        dir = std::filesystem::temp_directory_path() / ("tovrin-bench-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "params");
        // 20 screens of 100 objects: panels with texts, images and buttons; every
        // tenth object carries a behaviour (200 in all).
        json canvas = { { "name", "Canvas" }, { "size", { 1080, 1920 } }, { "children", json::array() } };
        int objects = 1;
        for (int s = 0; s < 20; ++s) {
            json screen = { { "name", "Screen" + std::to_string(s) }, { "children", json::array() } };
            ++objects;
            for (int i = 0; i < 99; ++i, ++objects) {
                json o = { { "name", "Item" + std::to_string(i) }, { "pos", { (i % 5) * 100, (i / 5) * 40 } },
                    { "size", { 200, 60 } } };
                if (i % 3 == 0)
                    o["text"] = { { "text", "神様の物語 " + std::to_string(i) }, { "size", 32 } };
                else if (i % 3 == 1)
                    o["image"] = { { "color", "#ee87b4" } };
                else
                    o["button"] = json::object();
                if (i % 10 == 0)
                    o["behaviours"] = json::array({ { { "type", "IdleScreen" } } });
                screen["children"].push_back(o);
            }
            canvas["children"].push_back(screen);
        }
        std::ofstream(dir / "scene.json") << canvas.dump();
        std::ofstream params(dir / "params" / "params.tsv");
        params << "name\ttype\tvalue\naddFrag\tbool\ttrue\n";
        for (int i = 0; i < 999; ++i)
            params << "param_" << i << "\t"
                   << (i % 3 == 0          ? "int\t7"
                              : i % 3 == 1 ? "bool\tfalse"
                                           : "string\t神様")
                   << "\n";
        registry.define<IdleScreen>("IdleScreen");
        log.setEcho(false);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    BehaviourRegistry registry;
    Log log;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void IdleFrame2000(benchmark::State& state)
{
    auto& f = fixture();
    ParamStore params(f.log);
    params.setDeclarations(ParamDeclarations::loadDataSet(f.dir));
    Services services;
    services.log = &f.log;
    services.params = &params;
    Scene scene(services);
    SceneLoader loader(f.registry);
    auto result = loader.loadFile(f.dir / "scene.json", scene);
    if (!result.ok()) {
        state.SkipWithError(result.text().c_str());
        return;
    }
    scene.start();
    scene.frame(1.0 / 60);
    for (auto _ : state)
        scene.frame(1.0 / 60);
}
BENCHMARK(IdleFrame2000)->Unit(benchmark::kMicrosecond);

void LoadScene2000Data1000(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        ParamStore params(f.log);
        params.setDeclarations(ParamDeclarations::loadDataSet(f.dir));
        Services services;
        services.log = &f.log;
        services.params = &params;
        Scene scene(services);
        SceneLoader loader(f.registry);
        auto result = loader.loadFile(f.dir / "scene.json", scene);
        scene.start();
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(LoadScene2000Data1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
