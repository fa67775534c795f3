#pragma once
// Shared by the benchmarks of real game screens: the game on its own data set
// (the source folder's), scripted services, no save; past the tutorial's
// start, on the start screen, or on the home screen after its start button.

#include "game/GameBehaviours.h"
#include "platform/Runtime.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovrin::bench {

inline const std::filesystem::path kDataDir = std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";

// Null when the data set does not load.
inline std::unique_ptr<Runtime> realGame(bool home)
{
    RuntimeOptions options;
    options.dataDir = kDataDir;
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
    if (home) {
        if (auto* start = runtime->scene().findPath("/Canvas/StartTitle/StartButton"))
            if (auto* button = start->component<Button>())
                button->click();
        runtime->run(2.0);
    }
    return runtime;
}

} // namespace tovrin::bench
