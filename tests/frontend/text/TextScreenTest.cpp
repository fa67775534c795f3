#include "frontend/text/TextScreen.h"

#include "platform/scene/Toggle.h"
#include "support/FrontendFixture.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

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
    // the locked button is read but not offered.
    EXPECT_EQ(labels(screen),
        (std::vector<std::string> { "はじめる", "とじる", "Item0", "Under", "Over", "Item1" }));
    std::string text = screen.render();
    EXPECT_EQ(text,
        "トヴリン 神さまと夏の物語\n"
        "[1] はじめる\n"
        "チケットを1枚手に入れました。\n"
        "[2] とじる\n"
        "ロック中 (unavailable)\n"
        "[3] Item0\n"
        "[4] Under\n"
        "[5] Over\n"
        "[6] Item1\n")
        << text;

    scene->findPath("/Canvas/PopUp")->SetActive(false);
    screen = TextScreen::read(*scene);
    EXPECT_EQ(labels(screen),
        (std::vector<std::string> { "はじめる", "クイズ", "Item0", "Under", "Over", "Item1" }));
    EXPECT_EQ(screen.target(2)->path, "/Canvas/Home/QuizButton");
    EXPECT_EQ(screen.target(7), nullptr);
}

TEST(TextScreen, ADimLayerHidesAllButItsCutOutsAndItsOwnTexts)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    scene->findPath("/Canvas/Tutorial")->SetActive(true);
    TextScreen screen = TextScreen::read(*scene);
    EXPECT_EQ(screen.render(), "[1] はじめる\nここをタップしてね\n");
}

TEST(TextScreen, ShowsTogglesAndInputFields)
{
    auto scene = loadFrontendFixture("../frontend/data/scene/game.json");
    TextScreen screen = TextScreen::read(*scene);
    ASSERT_NE(screen.field(), nullptr);
    EXPECT_EQ(screen.field()->label, "なまえを入力してね");
    std::string text = screen.render();
    EXPECT_NE(text.find("[2] (off) 既読スキップ\n[3] input: (なまえを入力してね)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("クイズ (unavailable)"), std::string::npos) << text;
    scene->findPath("/Canvas/StartTitle/CheckSkip")->component<Toggle>()->setIsOn(true);
    EXPECT_NE(TextScreen::read(*scene).render().find("[2] (on) 既読スキップ"), std::string::npos);
}

} // namespace
} // namespace tovrin
