/*
 * Plays a short scenario on a real engine and checks what the view in a loaded scene shows for it.
 * The fixture builds the engine and the scene for each test; the tests then start a label, press
 * the scene's buttons and advance time with frame(), since page contents reach the widgets on a
 * frame. Objects are found by path below the view's root, so the paths must match the names in the
 * fixture scene.
 */
#include "platform/screens/ScenarioView.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace tovrin;

namespace {

// TOVRIN_FIXTURES replaces the folder in the source tree. The null check matters because
// std::string must not be built from a null pointer.
std::string fixtures()
{
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return std::string(dir ? dir : TOVRIN_SOURCE_DIR "/tests/fixtures") + "/scenario";
}

class ScenarioViewTest : public ::testing::Test {
protected:
    // The view's type is registered before loadFile(), because the loader makes behaviours from
    // that registry. start() and a frame of zero seconds then bring the scene to its resting state
    // before the test body runs.
    ScenarioViewTest()
    {
        m_log.setEcho(false);
        m_log.setRecording(true);
        // A known start value: the 5 read after the choice can then only come from the scenario.
        m_params.SetParam("love_guage", 0);
        m_engine.settings().textSpeed = 0.0;
        m_engine.loadFolder(fixtures() + "/play");
        Services services;
        services.log = &m_log;
        services.params = &m_params;
        services.scenario = &m_engine;
        m_scene = std::make_unique<Scene>(services);
        BehaviourRegistry registry;
        ScenarioView::registerType(registry);
        SceneLoader loader(registry);
        auto result = loader.loadFile(fixtures() + "/view-scene.json", *m_scene);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(result.ok()) << result.text();
        m_scene->start();
        m_scene->frame(0.0);
    }

    // An empty path gives "/Canvas/ScenarioView/", which the tests use for the view's root. The
    // result can be null, so check it first where an object may be missing.
    SceneObject* at(std::string_view path)
    {
        return m_scene->findPath("/Canvas/ScenarioView/" + std::string(path));
    }
    std::string text(std::string_view path) { return at(path)->component<Text>()->text(); }
    bool active(std::string_view path) { return at(path)->activeInHierarchy(); }
    // Also asserts that the button took the tap. Taps that may be refused call the button directly
    // instead.
    void click(std::string_view path) { ASSERT_TRUE(at(path)->component<Button>()->click()) << path; }

    // Construction follows this order: the log first, as the others take it, and the scene last,
    // so it is destroyed before the services it points to.
    Log m_log;
    ParamStore m_params { m_log };
    ScenarioEngine m_engine { m_log, m_params };
    std::unique_ptr<Scene> m_scene;
};

} // namespace

TEST_F(ScenarioViewTest, ShowsPagesPicturesAndChoicesAndPassesTapsOn)
{
    EXPECT_FALSE(m_log.recordedContains("ScenarioView")) << "the game's view has every child it needs";
    EXPECT_FALSE(at("")->activeSelf());

    m_engine.StartScenario("view");
    // The root turns active within StartScenario() itself, before any frame.
    EXPECT_TRUE(at("")->activeSelf());
    m_scene->frame(1.0 / 60.0);
    EXPECT_EQ(text("MessageWindow/Name"), "コノハ");
    EXPECT_EQ(text("MessageWindow/Text"), "こんにちは。");
    EXPECT_EQ(at("Background")->component<Image>()->picture(), "shrine_day");
    EXPECT_TRUE(active("CharaLeft"));
    EXPECT_EQ(at("CharaLeft")->component<Image>()->picture(), "god1");
    ASSERT_TRUE(active("CharaLeft/Face"));
    EXPECT_EQ(at("CharaLeft/Face")->component<Image>()->picture(), "god1_smile");
    EXPECT_FALSE(active("CharaCenter"));
    EXPECT_FALSE(active("Choices"));

    click("TapArea");
    m_scene->frame(1.0 / 60.0);
    EXPECT_TRUE(active("CharaLeft"));
    EXPECT_FALSE(active("CharaLeft/Face")); // the normal face is the picture itself
    EXPECT_FALSE(active("MessageWindow/Name")); // narration has no name box
    EXPECT_EQ(text("MessageWindow/Text"), "ナレーション。");

    click("TapArea");
    m_scene->frame(1.0 / 60.0);
    ASSERT_TRUE(active("Choices"));
    EXPECT_FALSE(active("MessageWindow"));
    // Five options, four buttons in the scene: a fifth is copied from the first.
    ASSERT_NE(at("Choices/Choice4"), nullptr);
    EXPECT_EQ(text("Choices/Choice0/Text"), "一");
    EXPECT_EQ(text("Choices/Choice4/Text"), "五");
    // The tap right after the page turn (a quick double tap) picks nothing:
    // the options take taps 0.3 s after they appeared, greyed until then.
    EXPECT_FALSE(at("Choices/Choice0")->component<Button>()->click());
    EXPECT_FALSE(m_engine.IsScenarioEnded());
    EXPECT_FALSE(at("Choices/Choice0")->component<Button>()->interactable());
    // 17 frames of 1/60 s make about 0.283 s, just short of 0.3 s; the 18th reaches it.
    for (int i = 0; i < 17; ++i)
        m_scene->frame(1.0 / 60.0);
    EXPECT_FALSE(at("Choices/Choice4")->component<Button>()->interactable());
    m_scene->frame(1.0 / 60.0);
    EXPECT_TRUE(at("Choices/Choice4")->component<Button>()->interactable());
    // Taking the copied option shows that it carries its own effect: the parameter goes from 0 to
    // 5, and the scenario ends inside the click, without another frame.
    click("Choices/Choice4");
    EXPECT_EQ(m_params.GetInt("love_guage"), 5);
    EXPECT_TRUE(m_engine.IsScenarioEnded());
    EXPECT_FALSE(at("")->activeSelf());
}

TEST_F(ScenarioViewTest, BacklogListsThePagesReadAndBlocksPageTurns)
{
    m_engine.StartScenario("view");
    // This tap comes before any frame has shown the first page, yet that page must still be in the
    // backlog.
    click("TapArea");
    m_scene->frame(1.0 / 60.0);
    click("BacklogButton");
    ASSERT_TRUE(active("Backlog"));
    std::vector<std::pair<std::string, std::string>> entries;
    for (SceneObject* entry : m_scene->GetChildren(*at("Backlog/List/Content"))) {
        // Inactive children are not part of the list. A hidden name box marks narration and is
        // compared as an empty name.
        if (entry->activeSelf())
            entries.emplace_back(
                entry->Find("Name")->activeSelf() ? entry->Find("Name")->component<Text>()->text() : "",
                entry->Find("Text")->component<Text>()->text());
    }
    std::vector<std::pair<std::string, std::string>> expected
        = { { "コノハ", "こんにちは。" }, { "", "ナレーション。" } };
    EXPECT_EQ(entries, expected);

    // The return value is ignored: whether or not the button takes the tap, the page must stay the
    // same.
    at("TapArea")->component<Button>()->click();
    m_scene->frame(1.0 / 60.0);
    EXPECT_EQ(m_engine.pageText(), "ナレーション。");
    click("Backlog/CloseButton");
    EXPECT_FALSE(active("Backlog"));
}

TEST_F(ScenarioViewTest, EndScenarioHidesTheView)
{
    m_engine.StartScenario("view");
    m_scene->frame(1.0 / 60.0);
    m_engine.EndScenario();
    EXPECT_FALSE(at("")->activeSelf());
    m_engine.StartScenario("no-such-label");
    EXPECT_FALSE(at("")->activeSelf());
}

TEST_F(ScenarioViewTest, AFinishedPageShowsABlinkingMarkAndNamesTakeTheirSpeakersColours)
{
    m_engine.StartScenario("view");
    m_scene->frame(1.0 / 60.0);
    // The page has shown whole (text speed 0): the mark blinks, 0.6 s on, 0.4 s off.
    std::vector<bool> lit;
    // Eight samples 0.1 s apart span 0.7 s, longer than either phase, so both must turn up
    // wherever the blink starts.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(active("MessageWindow/PageEnd"));
        // The mark blinks through its alpha alone; the object itself stays active.
        lit.push_back(at("MessageWindow/PageEnd")->component<Text>()->color().a == 255);
        m_scene->frame(0.1);
    }
    EXPECT_NE(std::count(lit.begin(), lit.end(), true), 0);
    EXPECT_NE(std::count(lit.begin(), lit.end(), false), 0);
    // コノハ is not in the game's table of colours: the name keeps its own.
    EXPECT_EQ(at("MessageWindow/Name")->component<Text>()->color(), *Color::parse("#ffd6e6"));

    // A window that sleeps until the wake-up the scene asks for sees every
    // change of the mark, and nothing else wakes it.
    for (int i = 0; i < 6; ++i) {
        bool before = at("MessageWindow/PageEnd")->component<Text>()->color().a == 255;
        double gap = m_scene->nextWakeTime() - m_scene->time();
        EXPECT_GT(gap, 0.0) << i;
        // After the first wake-up the window sleeps a whole lit or dark time.
        if (i > 0) {
            EXPECT_NEAR(gap, before ? 0.6 : 0.4, 0.01) << i;
        }
        m_scene->frame(gap);
        EXPECT_NE(at("MessageWindow/PageEnd")->component<Text>()->color().a == 255, before) << i;
    }

    // While the page is still appearing, no mark.
    m_engine.settings().textSpeed = 5.0;
    click("TapArea");
    m_scene->frame(1.0 / 60.0);
    // The loop watches about 0.4 s, during which the page must still be appearing.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(active("MessageWindow/PageEnd")) << i;
        m_scene->frame(0.05);
    }
}
