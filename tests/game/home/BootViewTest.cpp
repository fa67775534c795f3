// Start-up: the splash screen, the intro pictures, the boot loading and the
// hand-over to the start screen or the download-wait screen.

#include "game/home/BootView.h"

#include "HomeTestSupport.h"
#include "platform/scene/Image.h"
#include "platform/scene/Slider.h"
#include "platform/screens/Config.h"
#include "platform/screens/Splash.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// Frame time until the condition holds (or 10 s).
template <class F> double secondsUntil(TestGame& game, F condition)
{
    for (int i = 0; i < 600; ++i) {
        if (condition())
            return i / 60.0;
        game.frames(1);
    }
    return 99;
}

TEST(BootView, SplashThenLoadingThenTheStartScreen)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto* splash = game.behaviour<Splash>("/Canvas/Splash");
    EXPECT_TRUE(active(game, "/Canvas/Splash"));
    EXPECT_FALSE(active(game, "/Canvas/TitleView"));
    double splashEnds = secondsUntil(game, [&] { return splash->finished(); });
    EXPECT_NEAR(splashEnds, 1.0, 0.05);
    EXPECT_TRUE(active(game, "/Canvas/BootView/Progress"));
    double startOpens = secondsUntil(game, [&] { return active(game, "/Canvas/StartTitle"); });
    EXPECT_NEAR(startOpens, 0.4, 0.05);
    EXPECT_FLOAT_EQ(game.find("/Canvas/BootView/Progress")->component<Slider>()->value(), 1.0f);
    game.frames(30);
    EXPECT_FALSE(active(game, "/Canvas/BootView"));
    EXPECT_FALSE(active(game, "/Canvas/Splash"));
    EXPECT_FALSE(active(game, "/Canvas/TitleView"));
}

TEST(BootView, ATapShortensTheSplash)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    game.frames(6);
    EXPECT_EQ(game.play("tap Splash/TapArea"), "");
    EXPECT_TRUE(game.behaviour<Splash>("/Canvas/Splash")->finished());
    EXPECT_LT(secondsUntil(game, [&] { return active(game, "/Canvas/StartTitle"); }), 0.5);
}

TEST(BootView, OpensTheStartScreenOrHandsOverToTheDownloadWait)
{
    // Other screens stand in for the start screen and the download-wait screen.
    for (bool handOver : { false, true }) {
        TestGame game;
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        auto* boot = game.behaviour<BootView>("/Canvas/BootView");
        auto* startScreen = game.behaviour<Config>("/Canvas/Config");
        auto* loadWait = game.behaviour<View>("/Canvas/AdvertView");
        boot->m_startTitle = startScreen;
        boot->m_loadWait = loadWait;
        boot->m_useLoadWait = handOver;
        game.frames(120);
        EXPECT_EQ(startScreen->object().activeSelf(), !handOver) << "hand-over " << handOver;
        EXPECT_EQ(loadWait->object().activeSelf(), handOver) << "hand-over " << handOver;
        EXPECT_FALSE(active(game, "/Canvas/TitleView"));
    }
}

TEST(BootView, IntroPicturesPlayInTurnAndATapMovesOn)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto* boot = game.behaviour<BootView>("/Canvas/BootView");
    boot->m_introPictures = { "bg_shrine", "bg_night" };
    boot->m_introSeconds = 2;
    auto* intro = game.find("/Canvas/BootView/Intro");
    EXPECT_LT(secondsUntil(game, [&] { return intro->activeSelf(); }), 1.1);
    EXPECT_EQ(intro->component<Image>()->picture(), "bg_shrine");
    EXPECT_EQ(game.play("tap BootView/Intro"), "");
    game.frames(1);
    EXPECT_EQ(intro->component<Image>()->picture(), "bg_night");
    EXPECT_FALSE(active(game, "/Canvas/StartTitle"));
    EXPECT_NEAR(secondsUntil(game, [&] { return !intro->activeSelf(); }), 2.0, 0.05);
    EXPECT_LT(secondsUntil(game, [&] { return active(game, "/Canvas/StartTitle"); }), 0.5);
}

} // namespace
} // namespace tovrin::game
