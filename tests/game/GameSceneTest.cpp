#include "platform/scene/SceneLoader.h"
#include "support/TestGame.h"

namespace tovrin::test {
namespace {

TEST(GameScene, TheBundledDataSetAndSceneLoad)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    EXPECT_NE(game.find("/Canvas"), nullptr);
}

// The game's screens declare what they use: a run without a scenario engine
// cannot load the game scene, and each screen that needs one says so.
TEST(GameScene, ARunWithoutTheScenarioEngineFailsToLoadNamingEachScreen)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    Log log;
    log.setEcho(false);
    Scene scene { Services { .log = &log, .params = &game.params() } };
    SceneLoader loader(game.runtime().registry());
    auto result = loader.loadFile(dataDir() / "scene" / "game.json", scene);
    ASSERT_FALSE(result.ok());
    const std::string text = result.text();
    for (const char* screen : { "PlayGame", "StoryEnd", "TitleView", "Omoide", "Tutorial", "ScenarioView" })
        EXPECT_NE(text.find(std::string(screen) + " needs the service \"scenario\""), std::string::npos)
            << screen << "\n"
            << text;
    EXPECT_EQ(text.find("needs the service \"log\""), std::string::npos) << text;
}

} // namespace
} // namespace tovrin::test
