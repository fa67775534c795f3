#pragma once
// A running game for tests: the real runtime with scripted clock, random
// numbers, URL opener and device, a save kept in memory, default settings,
// and the game's behaviours registered. By default it plays the bundled data
// set; a test may point it at a fixture data set or scene.
//
//     TestGame game;                        // data/ and data/scene/game.json
//     game.params().SetParam("login_ticket", 2);
//     EXPECT_EQ(game.play("tap TitleView/StartGame\nexpect active PlayGame"), "");

#include "frontend/script/ScriptRunner.h"
#include "game/GameBehaviours.h"
#include "platform/Runtime.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/PathQuery.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace tovrin::test {

inline std::filesystem::path dataDir()
{
    if (const char* env = std::getenv("TOVRIN_DATA_DIR"); env && *env)
        return env;
    return std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
}

inline std::filesystem::path fixturesDir()
{
    if (const char* env = std::getenv("TOVRIN_FIXTURES"); env && *env)
        return env;
    return std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests" / "fixtures";
}

class TestGame {
public:
    // `scene` relative to the data set, or absolute (a fixture scene).
    // `prepare` runs before the game loads (to set services from outside: HTTP, dialog, assets).
    explicit TestGame(std::filesystem::path data = dataDir(), std::filesystem::path scene = "scene/game.json",
        const std::function<void(Runtime&)>& prepare = {})
    {
        RuntimeOptions options;
        options.dataDir = std::move(data);
        options.sceneFile = std::move(scene);
        options.savePath = std::filesystem::path(); // memory only
        options.settingsPath = std::filesystem::path(); // defaults
        options.scripted = true;
        options.echoLog = false;
        m_runtime = std::make_unique<Runtime>(options, game::registerGameBehaviours);
        m_runtime->log().setRecording(true);
        if (prepare)
            prepare(*m_runtime);
        std::vector<std::string> errors;
        m_loaded = m_runtime->load(errors);
        for (auto& e : errors)
            m_errors += e + "\n";
    }

    bool loaded() const { return m_loaded; }
    const std::string& loadErrors() const { return m_errors; }
    Runtime& runtime() { return *m_runtime; }
    Scene& scene() { return m_runtime->scene(); }
    ParamStore& params() { return m_runtime->params(); }
    ScenarioEngine& scenario() { return m_runtime->scenario(); }
    Log& log() { return m_runtime->log(); }

    // Runs play-script lines; returns "" when all held, else the failure.
    std::string play(const std::string& script)
    {
        std::ostringstream out;
        ScriptRunner runner(*m_runtime, out);
        runner.runText(script, "test");
        return out.str();
    }

    // The object at a path (see PathQuery), or null.
    SceneObject* find(const std::string& path) { return PathQuery::find(scene(), path).object; }
    // Whether the object at a path is active in the hierarchy (false when there is none).
    bool active(const std::string& path)
    {
        auto* object = find(path);
        return object && object->activeInHierarchy();
    }
    // The text of the text element at a path, or a marker naming the path.
    std::string text(const std::string& path)
    {
        auto* object = find(path);
        auto* t = object ? object->component<Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }

    template <class T> T* behaviour(const std::string& path)
    {
        auto* object = find(path);
        return object ? object->component<T>() : nullptr;
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_runtime->frame(1.0 / 60);
    }

private:
    std::unique_ptr<Runtime> m_runtime;
    bool m_loaded = false;
    std::string m_errors;
};

} // namespace tovrin::test
