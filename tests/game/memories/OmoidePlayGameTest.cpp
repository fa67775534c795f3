#include "game/memories/OmoidePlayGame.h"

#include "game/memories/Omoide.h"
#include "platform/scene/Toggle.h"
#include "support/TestGame.h"

#include <unistd.h>

namespace tovrin::test {
namespace {

using game::OmoidePlayGame;

const std::string kOneMemory
    = "{\"omoides\":[{\"characterId\":1,\"position\":\"\",\"storyId\":\"0\",\"kaihouFlag\":false}]}";

class OmoidePlayGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The boot sequence ends on the start screen; the screens are tried after it.
        ASSERT_EQ(game.play("expect active /Canvas/StartTitle"), "");
        auto& params = game.params();
        params.SetParam("omoide", kOneMemory);
        params.SetParam("login_ticket", 3);
        params.SetParam("tutorialFlag", false);
        params.SetParam("new", false);
    }
    // The way a player gets there: the home screen, the footer's memories tab,
    // character 1, its memory and chapter 1 (label 1_0-1).
    std::string startReplay()
    {
        game.behaviour<View>("/Canvas/TitleView")->Open();
        game.frames(1);
        std::string failure = game.play("tap BottunArea/OmoideButton\nexpect active /Canvas/Omoide");
        if (!failure.empty())
            return failure;
        // After a replay the memories open with the last chapter list still
        // over them: its last button closes it and shows that story's
        // character, the one wanted here.
        std::string tab = "tap CharaChangeButtons/Tab1\n";
        if (game.active("/Canvas/Omoide/StorySelect")) {
            int count = 0;
            for (auto& child : game.find("/Canvas/Omoide/StorySelect/StorySelectButtons")->children())
                count += child->name() == "Button" && child->activeSelf();
            failure = game.play("tap StorySelectButtons/Button[" + std::to_string(count - 1) + "]");
            if (!failure.empty())
                return failure;
            tab.clear();
        }
        return game.play(tab
            + "tap Content/omoide_Bunnton[0]\n"
              "tap StorySelectButtons/Button[0]\n"
              "expect scenario label \"1_0-1\"\n"
              "expect active /Canvas/OmoidePlayGame");
    }
    Toggle* toggle(const char* name)
    {
        return game.find(std::string("/Canvas/OmoidePlayGame/") + name)->component<Toggle>();
    }
    TestGame game;
};

struct AffectionCase {
    const char* what;
    int love, lastLove;
};

TEST_F(OmoidePlayGameTest, AffectionIsWhatItWasWhenTheReplayStarted)
{
    // The second case is an advert's point won since the last story end: the
    // replay must not take it away.
    const AffectionCase cases[] = {
        { "as at the last story end", 5, 5 },
        { "an advert point since", 6, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.params().SetParam("love_guage", c.love);
        game.params().SetParam("last_love_guage", c.lastLove);
        ASSERT_EQ(startReplay(), "");
        // The chapter's first choice raises affection by one while it plays.
        ASSERT_EQ(game.play("scenario choose 0"), "");
        ASSERT_EQ(game.params().GetInt("love_guage"), c.love + 1);
        EXPECT_EQ(game.play("scenario end\n"
                            "expect inactive /Canvas/OmoidePlayGame\n"
                            "expect active /Canvas/Omoide\n"
                            "expect param love_guage = "
                      + std::to_string(c.love)
                      + "\n"
                        "expect param last_love_guage = "
                      + std::to_string(c.lastLove)),
            "");
        // The memories open again on character 0.
        EXPECT_EQ(game.play("expect not-interactable CharaChangeButtons/Tab0"), "");
        game.find("/Canvas/Omoide")->component<View>()->Close();
        game.find("/Canvas/TitleView")->SetActive(false);
        game.frames(30);
    }
}

TEST_F(OmoidePlayGameTest, SkipAndAutoAreOffDuringAndAfterTheReplay)
{
    game.scenario().SetSkipMode(true);
    game.scenario().SetAutoPage(true);
    toggle("CheckSkip")->setIsOnWithoutNotify(true);
    toggle("CheckAuto")->setIsOnWithoutNotify(true);
    ASSERT_EQ(startReplay(), "");
    EXPECT_FALSE(game.scenario().skipMode());
    EXPECT_FALSE(game.scenario().autoPage());
    EXPECT_FALSE(toggle("CheckSkip")->isOn());
    EXPECT_FALSE(toggle("CheckAuto")->isOn());

    // The player's switches work during the replay; the end turns them off.
    ASSERT_EQ(game.play("tap OmoidePlayGame/CheckSkip\ntap OmoidePlayGame/CheckAuto"), "");
    EXPECT_TRUE(game.scenario().skipMode());
    EXPECT_TRUE(game.scenario().autoPage());
    ASSERT_EQ(game.play("scenario end\nexpect inactive /Canvas/OmoidePlayGame"), "");
    EXPECT_FALSE(game.scenario().skipMode());
    EXPECT_FALSE(game.scenario().autoPage());
}

TEST_F(OmoidePlayGameTest, AReplayCutShortByTheFooterStillPutsAffectionBack)
{
    game.params().SetParam("love_guage", 6);
    game.params().SetParam("last_love_guage", 5);
    ASSERT_EQ(startReplay(), "");
    int ticketsLeft = game.params().GetInt("login_ticket");
    ASSERT_EQ(game.play("scenario choose 0"), "");
    ASSERT_EQ(game.params().GetInt("love_guage"), 7);
    EXPECT_EQ(game.play("tap BottunArea/TitleButton\n"
                        "expect inactive /Canvas/OmoidePlayGame\n"
                        "expect scenario ended\n"
                        "expect active /Canvas/TitleView\n"
                        "expect param love_guage = 6"),
        "");
    // None of the after-replay steps: the memories stay closed; the ticket
    // taken for the chapter is not given back.
    game.frames(30);
    EXPECT_FALSE(game.find("/Canvas/Omoide")->activeSelf());
    EXPECT_EQ(game.params().GetInt("login_ticket"), ticketsLeft);
}

TEST(OmoidePlayGameAcrossRuns, AReplayLeftUnfinishedPutsAffectionBackAtTheNextStart)
{
    const auto save
        = std::filesystem::temp_directory_path() / ("tovrin-replay-test-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(save);
    auto makeRuntime = [&save] {
        RuntimeOptions options;
        options.dataDir = dataDir();
        options.savePath = save;
        options.settingsPath = std::filesystem::path();
        options.scripted = true;
        options.echoLog = false;
        auto runtime = std::make_unique<Runtime>(options, game::registerGameBehaviours);
        std::vector<std::string> errors;
        EXPECT_TRUE(runtime->load(errors));
        return runtime;
    };
    {
        auto runtime = makeRuntime();
        auto& params = runtime->params();
        params.SetParam("love_guage", 6);
        params.SetParam("omoide", kOneMemory);
        runtime->frame(1.0 / 60);
        runtime->scene().findPath("/Canvas/OmoidePlayGame")->component<OmoidePlayGame>()->StartPlay("1_0-1");
        std::ostringstream out;
        ScriptRunner runner(*runtime, out);
        runner.runText("scenario choose 0\nexpect param love_guage = 7\nframes 2", "test");
        ASSERT_EQ(out.str(), "");
        // The game ends here, during the replay.
    }
    {
        auto runtime = makeRuntime();
        EXPECT_EQ(runtime->params().GetInt("love_guage"), 6);
        EXPECT_FALSE(runtime->params().GetBool("omoide_playing"));
    }
    std::filesystem::remove(save);
}

} // namespace
} // namespace tovrin::test
