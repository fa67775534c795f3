#pragma once
// The checks of `tovrin lint` on the data set's sound: every music name of a
// @bgm and of a screen's ScreenMusic, and every sound of an @se, is in the
// audio catalogue; every file the catalogue names is there; every file of the
// audio folder is named by the catalogue; every music and sound of the
// catalogue is used by a scenario, a screen or an interface event. Problems
// are lines "FILE:LINE: message" or "FILE: message".

#include "platform/services/AudioCatalogue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tovrin {

class ScenarioScript;

// A music name that a screen of the scene asks for, with the object's path.
struct SceneMusicUse {
    std::string objectPath;
    std::string music;
};

class AudioLint {
public:
    // Reads the catalogue of `audioDir` and checks it against the scripts and the scene.
    static std::vector<std::string> problems(const std::filesystem::path& audioDir,
        const ScenarioScript& script, const std::vector<SceneMusicUse>& sceneMusic);
    // The same with a catalogue already read (its load problems not included).
    static std::vector<std::string> problems(const AudioCatalogue& catalogue,
        const std::filesystem::path& audioDir, const ScenarioScript& script,
        const std::vector<SceneMusicUse>& sceneMusic);
};

} // namespace tovrin
