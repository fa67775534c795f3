// Start-up: the splash screen, the intro pictures, the boot loading and the
// hand-over to the start screen or the download-wait screen.

#include "game/home/BootView.h"

#include "HomeTestSupport.h"
#include "platform/scene/Image.h"
#include "platform/scene/Slider.h"
#include "platform/screens/Splash.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// Frame time until the condition holds (or 10 s).
template <class F> double secondsUntil(TestGame& game, F condition)
{
    // 600 frames of 1/60 s make the 10 s. The condition is tested before the first frame, so one
    // that already holds gives 0.
    for (int i = 0; i < 600; ++i) {
        if (condition())
            return i / 60.0;
        game.frames(1);
    }
    // Not a time but the mark for a timeout. Real results stay below 10, so 99 fails every bound
    // used in these tests.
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
    // The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(splashEnds, 1.0, 0.05);
    EXPECT_TRUE(active(game, "/Canvas/BootView/Progress"));
    // Counting starts anew where the splash ended, so 0.4 s is the boot loading alone.
    double startOpens = secondsUntil(game, [&] { return active(game, "/Canvas/StartTitle"); });
    EXPECT_NEAR(startOpens, 0.4, 0.05);
    // The bar must be full by the time the start screen opens.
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
    // Six frames are 0.1 s, so the tap comes long before the splash would end by itself at about 1
    // s.
    game.frames(6);
    EXPECT_EQ(game.play("tap Splash/TapArea"), "");
    EXPECT_TRUE(game.behaviour<Splash>("/Canvas/Splash")->finished());
    // This still includes the 0.4 s of loading; the tap only cuts the splash short.
    EXPECT_LT(secondsUntil(game, [&] { return active(game, "/Canvas/StartTitle"); }), 0.5);
}

std::filesystem::path bootFixture(bool handOver)
{
    return tovrin::test::fixturesDir() / "home" / (handOver ? "boot-hand-over.json" : "boot-start.json");
}

TEST(BootView, OpensTheStartScreenOrHandsOverToTheDownloadWait)
{
    for (bool handOver : { false, true }) {
        SCOPED_TRACE(handOver ? "hand-over" : "start screen");
        // A new game for each round, since the start-up runs from the fixture's own scene file.
        TestGame game(tovrin::test::dataDir(), bootFixture(handOver));
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // Anything below 99 means that one of the two screens opened in time. Which one is checked
        // only after the fades.
        EXPECT_LT(
            secondsUntil(game,
                [&] { return active(game, "/Canvas/StartTitle") || active(game, "/Canvas/LoadWaitView"); }),
            99);
        game.frames(30);
        EXPECT_EQ(active(game, "/Canvas/StartTitle"), !handOver);
        EXPECT_EQ(active(game, "/Canvas/LoadWaitView"), handOver);
        EXPECT_FALSE(active(game, "/Canvas/BootView"));
    }
}

TEST(BootView, IntroPicturesPlayInTurnAndATapMovesOn)
{
    TestGame game(tovrin::test::dataDir(), bootFixture(false));
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto* intro = game.find("/Canvas/BootView/Intro");
    // The intro has to follow the splash of about 1 s almost at once.
    EXPECT_LT(secondsUntil(game, [&] { return intro->activeSelf(); }), 1.1);
    EXPECT_EQ(intro->component<Image>()->picture(), "bg_shrine");
    EXPECT_EQ(game.play("tap BootView/Intro"), "");
    // The tap takes effect within one frame, without waiting for the first picture's time to run
    // out.
    game.frames(1);
    EXPECT_EQ(intro->component<Image>()->picture(), "bg_night");
    EXPECT_FALSE(active(game, "/Canvas/StartTitle"));
    // Nobody taps the second picture, so it stays for its full 2 s before the intro object is
    // switched off.
    EXPECT_NEAR(secondsUntil(game, [&] { return !intro->activeSelf(); }), 2.0, 0.05);
    EXPECT_LT(secondsUntil(game, [&] { return active(game, "/Canvas/StartTitle"); }), 0.5);
}

} // namespace
} // namespace tovrin::game
