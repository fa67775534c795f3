// The play-script runner: taps reach only what a player's tap reaches, and
// time commands refuse what would never end.

#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

using test::TestGame;

TEST(ScriptRunner, ATapFailsWithWhatCoversItAndPressDirectlyDoesNot)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    // The splash lies over everything while the boot runs.
    game.params().SetParam("tutorialStoryFlag", false);
    game.find("/Canvas/TitleView")->SetActive(true);
    EXPECT_EQ(game.play("tap TitleView/QuizButton"),
        "test:1: expected a tap to reach /Canvas/TitleView/QuizButton, found it covered by "
        "/Canvas/Splash/TapArea\n");
    EXPECT_EQ(game.play("press-directly TitleView/QuizButton\nexpect active /Canvas/Quiz"), "");
}

TEST(ScriptRunner, TimeCommandsRefuseValuesThatAreNotFiniteOrTooLarge)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    struct Case {
        const char* line;
        const char* failure;
    } cases[] = {
        { "wait 1e400", "usage: wait SECONDS (a number from 0 to 600), found 1e400" },
        { "wait inf", "usage: wait SECONDS (a number from 0 to 600), found inf" },
        { "wait nan", "usage: wait SECONDS (a number from 0 to 600), found nan" },
        { "wait 601", "usage: wait SECONDS (a number from 0 to 600), found 601" },
        { "wait -1", "usage: wait SECONDS (a number from 0 to 600), found -1" },
        { "timeout 1e300", "usage: timeout SECONDS (a number from 0 to 600), found 1e300" },
        { "frames 99999999999", "usage: frames N (from 0 to 36000), found 99999999999" },
        { "frames 1e3", "usage: frames N (from 0 to 36000), found 1e3" },
        { "double-tap TitleView/QuizButton 100000", "usage: double-tap PATH [FRAMES]" },
    };
    for (auto& c : cases)
        EXPECT_EQ(game.play(c.line), std::string("test:1: ") + c.failure + "\n") << c.line;
    EXPECT_EQ(game.play("wait 0.5\nframes 3\ntimeout 2"), "");
}

} // namespace
} // namespace tovrin
