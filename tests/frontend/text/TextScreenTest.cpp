/*
 * Loads scenes from JSON fixtures, changes which objects are active, scrolled or switched on, and
 * checks the text and the numbered targets that a read of the scene yields. The tests read the
 * scene again after a change. A read may also be given the previous screen, and then controls that
 * are still shown keep their numbers.
 */
#include "frontend/text/TextScreen.h"

#include "platform/scene/Toggle.h"
#include "support/FrontendFixture.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Keeps the order targets() gives, so one comparison checks both what is offered and in which
// order.
std::vector<std::string> labels(const TextScreen& screen)
{
    std::vector<std::string> out;
    for (auto& t : screen.targets())
        out.push_back(t.label);
    return out;
}

TEST(TextScreen, ReadsVisibleTextsInReadingOrderAndNumbersWhatCanBeTapped)
{
    auto scene = loadFrontendFixture("popup.json");
    TextScreen screen = TextScreen::read(*scene);
    // The quiz button and list behind the pop-up's panel are neither read nor offered;
    // the locked button is read but not offered. Buttons without text are
    // read by their labels.
    EXPECT_EQ(labels(screen), (std::vector<std::string> { "はじめる", "とじる", "一", "下", "上", "二" }));
    std::string text = screen.render();
    EXPECT_EQ(text,
        "トヴリン 神さまと夏の物語\n"
        "[1] はじめる\n"
        "チケットを1枚手に入れました。\n"
        "[2] とじる\n"
        "ロック中 (unavailable)\n"
        "[3] 一\n"
        "[4] 下\n"
        "[5] 上\n"
        "[6] 二\n")
        << text;

    // With the pop-up gone the quiz button is reachable again. This read gets no previous screen,
    // so the quiz button simply takes 2, by its place in reading order.
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    screen = TextScreen::read(*scene);
    EXPECT_EQ(labels(screen), (std::vector<std::string> { "はじめる", "クイズ", "一", "下", "上", "二" }));
    EXPECT_EQ(screen.target(2)->path, "/Canvas/Home/QuizButton");
    // Numbers start at 1 and six controls are offered, so 7 is the first number without a target
    // and gives null.
    EXPECT_EQ(screen.target(7), nullptr);
}

TEST(TextScreen, AControlKeepsItsNumberWhileItStaysOnScreen)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    TextScreen home = TextScreen::read(*scene);
    // The starting point for the reads below: 2 is about to change hands, 4 must stay where it is.
    ASSERT_EQ(home.target(2)->label, "クイズ");
    ASSERT_EQ(home.target(4)->label, "下");

    // The pop-up hides the quiz button: its number goes to the pop-up's
    // button, and every other number stays.
    scene->findPath("/Canvas/PopUp")->SetActive(true);
    TextScreen popUp = TextScreen::read(*scene, &home);
    struct Case {
        int number;
        const char* label;
    };
    for (auto c : { Case { 1, "はじめる" }, Case { 2, "とじる" }, Case { 3, "一" }, Case { 4, "下" },
             Case { 5, "上" }, Case { 6, "二" } }) {
        ASSERT_NE(popUp.target(c.number), nullptr) << c.number;
        EXPECT_EQ(popUp.target(c.number)->label, c.label) << c.number;
    }

    // Scrolled: the first row leaves, the third comes; the rest keep theirs.
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    TextScreen again = TextScreen::read(*scene, &popUp);
    scene->findPath("/Canvas/Home/List/Content")->setLocalPosition({ 0, 120 });
    // Each read is given the one before it, so the numbers have come through home, popUp and
    // again. The row 一 held 3 and has left, so 三 takes 3, while 下 and 二 stay at 4 and 6 instead of
    // moving up.
    TextScreen scrolled = TextScreen::read(*scene, &again);
    EXPECT_EQ(scrolled.target(1)->label, "はじめる");
    EXPECT_EQ(scrolled.target(6)->label, "二");
    EXPECT_EQ(scrolled.target(4)->label, "下");
    EXPECT_EQ(scrolled.target(3)->label, "三") << "the freed number goes to the new row";
}

TEST(TextScreen, ADimLayerHidesAllButItsCutOutsAndItsOwnTexts)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    scene->findPath("/Canvas/Tutorial")->SetActive(true);
    TextScreen screen = TextScreen::read(*scene);
    // The whole text is compared, so anything from the home screen that showed through the layer
    // would fail here.
    EXPECT_EQ(screen.render(), "[1] はじめる\nここをタップしてね\n");
}

TEST(TextScreen, ShowsTogglesAndInputFields)
{
    auto scene = loadFrontendFixture("../frontend/data/scene/game.json");
    TextScreen screen = TextScreen::read(*scene);
    ASSERT_NE(screen.field(), nullptr);
    EXPECT_EQ(screen.field()->label, "なまえを入力してね");
    std::string text = screen.render();
    // The two lines are searched as one string, which also checks that the toggle and the field
    // are neighbours with consecutive numbers.
    EXPECT_NE(text.find("[2] (off) 既読スキップ\n[3] input: (なまえを入力してね)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("クイズ (unavailable)"), std::string::npos) << text;
    // The component is changed directly, so a new read is needed to see the new state.
    scene->findPath("/Canvas/StartTitle/CheckSkip")->component<Toggle>()->setIsOn(true);
    EXPECT_NE(TextScreen::read(*scene).render().find("[2] (on) 既読スキップ"), std::string::npos);
}

} // namespace
} // namespace tovrin
