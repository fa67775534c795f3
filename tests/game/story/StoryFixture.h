#pragma once
// The story fixture: the real story screens (PlayGame, StoryEnd, Quiz and the
// scenario view from data/scene/screens/) on a small data set, with plain
// stand-ins for the home screen, the route selection and the ending choice.

#include "game/story/Characters.h"
#include "game/story/PlayGame.h"
#include "game/story/StoryEnd.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "support/TestGame.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrin::test {

inline std::filesystem::path storyFixtureData()
{
    return fixturesDir() / "story" / "data";
}
inline std::filesystem::path storyFixtureScene()
{
    return fixturesDir() / "story" / "scene.json";
}

struct StoryFixture {
    std::unique_ptr<TestGame> game = std::make_unique<TestGame>(storyFixtureData(), storyFixtureScene());

    ParamStore& params() { return game->params(); }
    game::PlayGame& player() { return *game->behaviour<game::PlayGame>("/Canvas/PlayGame"); }

    void position(int route, int story, int chapter)
    {
        params().SetParam("chara_id", route);
        params().SetParam("last_story_ld", story);
        params().SetParam("chapter_id", chapter);
    }
    std::string text(const std::string& path) { return game->text(path); }
    bool active(const std::string& path) { return game->active(path); }
    // Starts a turn as the home screen does: activates the story player.
    std::string startTurn() { return game->play("open PlayGame"); }
    // Waits for the start button, taps it and lets the chapter end.
    std::string readChapter()
    {
        return game->play("wait 1.1\ntap PlayGame/Title/Button\nexpect scenario running\nscenario end");
    }
    // The chapter the start button plays: waits for the button, taps it and
    // gives the label of the scenario it started; "" when no button shows.
    std::string startButtonPlays()
    {
        if (!game->play("wait 1.1\nexpect active PlayGame/Title/Button\ntap PlayGame/Title/Button").empty())
            return "";
        auto& engine = game->scenario();
        return engine.IsScenarioEnded() ? "" : engine.currentLabel();
    }
    // The entries of the story map on the title panel (its template is inactive).
    std::vector<SceneObject*> storyMap()
    {
        std::vector<SceneObject*> entries;
        if (auto* map = game->find("/Canvas/PlayGame/Title/StoryMap"))
            for (auto& child : map->children())
                if (child->activeSelf() && !child->pendingDestroy())
                    entries.push_back(child.get());
        return entries;
    }
};

} // namespace tovrin::test
