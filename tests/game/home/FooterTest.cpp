// The footer's tabs: which can be tapped, what a tab closes and in which
// order, and the home tab in the middle of a chapter.

#include "game/home/Footer.h"

#include "HomeTestSupport.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

TEST(Footer, TheTabOfTheShownScreenCannotBeTapped)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    pastBoot(game);
    EXPECT_EQ(game.play("expect active TitleView\n"
                        "expect not-interactable BottunArea/TitleButton\n"
                        "expect interactable BottunArea/OmoideButton\n"
                        "expect interactable BottunArea/SelectChara\n"
                        "expect interactable BottunArea/Support\n"
                        // The route selection: its tab goes dark, the home tab lights up.
                        "tap BottunArea/SelectChara\n"
                        "expect active /Canvas/Selections\n"
                        "expect inactive TitleView\n"
                        "expect not-interactable BottunArea/SelectChara\n"
                        "expect interactable BottunArea/TitleButton\n"
                        "tap BottunArea/TitleButton\n"
                        "expect active TitleView\n"
                        "expect inactive /Canvas/Selections\n"
                        "expect interactable BottunArea/SelectChara\n"),
        "");
}

TEST(Footer, TheHomeTabDuringAChapterEndsItWithoutTakingATicket)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    pastBoot(game);
    auto& params = game.params();
    params.SetParam("login_ticket", 3);
    // A chapter being read.
    game.find("/Canvas/TitleView")->component<View>()->Close();
    game.frames(30);
    game.find("/Canvas/PlayGame")->SetActive(true);
    game.scenario().StartScenario("0_0-1");
    game.frames(2);
    ASSERT_FALSE(game.scenario().IsScenarioEnded());

    EXPECT_EQ(game.play("tap BottunArea/TitleButton\nexpect active TitleView\nexpect inactive PlayGame"), "");
    EXPECT_TRUE(game.scenario().IsScenarioEnded());
    EXPECT_EQ(params.GetInt("login_ticket"), 3);
    EXPECT_EQ(params.GetInt("chapter_id"), 0);
}

// Notes the order in which objects go inactive, and whether a scenario was
// still running then.
std::vector<std::string> g_closed;
class Recorder : public Behaviour {
public:
    ScenarioEngine* m_engine = nullptr;

protected:
    void onDeactivate() override
    {
        std::string entry = object().name();
        if (object().name() == "OmoidePlayGame" && !m_engine->IsScenarioEnded())
            entry += " (scenario still running)";
        g_closed.push_back(entry);
    }
};

TEST(Footer, ClosesEveryOpenScreenInItsFixedOrder)
{
    RuntimeOptions options;
    options.dataDir = tovrin::test::dataDir();
    options.sceneFile = tovrin::test::fixturesDir() / "home" / "footer-order.json";
    options.savePath = std::filesystem::path();
    options.settingsPath = std::filesystem::path();
    options.scripted = true;
    options.echoLog = false;
    Runtime runtime(options, [](BehaviourRegistry& registry) {
        registerGameBehaviours(registry);
        registry.define<Recorder>("Recorder").needs(&Recorder::m_engine);
    });
    std::vector<std::string> errors;
    ASSERT_TRUE(runtime.load(errors)) << (errors.empty() ? "" : errors.front());
    runtime.frame(1.0 / 60);
    // A memory being replayed.
    runtime.scenario().StartScenario("0_0-1");
    runtime.frame(1.0 / 60);
    // The support screen shows its pop-up.
    runtime.scene().findPath("/Canvas/Support/PopUp")->SetActive(true);

    g_closed.clear();
    runtime.scene().findPath("/Canvas/Footer")->component<Footer>()->closes();
    for (int i = 0; i < 30; ++i)
        runtime.frame(1.0 / 60);

    // Objects that are deactivated directly go at once, in the order of the
    // list; screens fade out and go together at the end of their fade, in the
    // order they were closed.
    std::vector<std::string> expected { "OmoidePlayGame", "PopUp", "PlayGame", "TitleView", "Header",
        "Omoide", "Support", "StoryEnd", "StorySiren", "Selections", "SelectChara", "Config" };
    EXPECT_EQ(g_closed, expected);
    EXPECT_TRUE(runtime.scenario().IsScenarioEnded());
    EXPECT_TRUE(runtime.scene().findPath("/Canvas/Footer")->activeSelf());
}

// The footer leaves the feeding screen and the quiz open (it does not know
// them); the home tab must still show the home screen, not them over it.
TEST(Footer, TheHomeTabShowsTheHomeScreenOverAFeedingOrQuizLeftOpen)
{
    for (const char* button : { "TitleView/KamidoButton", "TitleView/QuizButton" }) {
        SCOPED_TRACE(button);
        TestGame game;
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        pastBoot(game);
        ASSERT_EQ(game.play(std::string("tap ") + button + "\nwait 1\ntap BottunArea/OmoideButton\nwait 1\n"
                      + "tap BottunArea/TitleButton\nwait 1\nexpect active TitleView"),
            "");
        Rect r = game.find("TitleView/StartGame")->worldRect();
        HitResult hit = HitTest::at(game.scene(), { r.x + r.width / 2, r.y + r.height / 2 });
        ASSERT_NE(hit.target, nullptr);
        EXPECT_EQ(hit.target->path(), "/Canvas/TitleView/StartGame");
    }
}

} // namespace
} // namespace tovrin::game
