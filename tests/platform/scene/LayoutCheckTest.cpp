#include "platform/scene/LayoutCheck.h"

#include "support/FrontendFixture.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// The fixture: a home screen whose Under and Over buttons overlap, a pop-up
// over its middle, a list whose third row is scrolled out of its viewport.
TEST(LayoutCheck, FindsOverlappingControlsAndControlsOffTheCanvas)
{
    auto scene = loadFrontendFixture("popup.json");
    using Problems = std::vector<std::string>;
    // The quiz button behind the pop-up's panel and the list's hidden row are
    // not looked at; the pop-up's own button lies over the home screen.
    EXPECT_EQ(LayoutCheck::problems(*scene),
        Problems { "/Canvas/Home/Over overlaps /Canvas/Home/Under at (-350, -810)-(-150, -690)" });

    scene->findPath("/Canvas/Home/Over")->setLocalPosition({ -300, -880 });
    EXPECT_EQ(LayoutCheck::problems(*scene), Problems {}) << "moved apart";

    // Half past the right edge; a button that is not interactable counts too.
    scene->findPath("/Canvas/Home/LockedButton")->setLocalPosition({ 400, -500 });
    EXPECT_EQ(LayoutCheck::problems(*scene),
        Problems { "/Canvas/Home/LockedButton leaves the canvas: (150, -570)-(650, -430)" });
    scene->findPath("/Canvas/Home/LockedButton")->setLocalPosition({ 0, -500 });

    // Without the pop-up, the quiz button is reached and shown; under a dim
    // layer without cut-outs, nothing is.
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    scene->findPath("/Canvas/Home/QuizButton")->setLocalPosition({ 0, 420 });
    EXPECT_EQ(LayoutCheck::problems(*scene),
        Problems { "/Canvas/Home/QuizButton overlaps /Canvas/Home/PlayButton at (-250, 430)-(250, 490)" });
    auto* tutorial = scene->findPath("/Canvas/Tutorial");
    tutorial->SetActive(true);
    scene->findPath("/Canvas/Tutorial/Window")->SetActive(false);
    EXPECT_EQ(LayoutCheck::problems(*scene), Problems {}) << "all under the dim layer";
}

} // namespace
} // namespace tovrin
