// The play-script runner: taps reach only what a player's tap reaches, and
// time commands refuse what would never end.

#include "platform/scene/HitTest.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace tovrin {
namespace {

using test::TestGame;

TEST(ScriptRunner, ATapFailsWithWhatCoversItAndPressDirectlyDoesNot)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    // The splash lies over everything while the boot runs.
    game.params().SetParam("tutorialStoryFlag", false);
    // Switched on by hand so that the button is active and the splash is what stops the tap.
    game.find("/Canvas/TitleView")->SetActive(true);
    // An empty result from play means the script passed; otherwise it holds the failure, led by
    // the script's name and line.
    EXPECT_EQ(game.play("tap TitleView/QuizButton"),
        "test:1: expected a tap to reach /Canvas/TitleView/QuizButton, found it covered by "
        "/Canvas/Splash/TapArea\n");
    // The button is pressed without asking what lies over it, so the quiz opens.
    EXPECT_EQ(game.play("press-directly TitleView/QuizButton\nexpect active /Canvas/Quiz"), "");
}

TEST(ScriptRunner, TimeCommandsRefuseValuesThatAreNotFiniteOrTooLarge)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    // 1e400 is beyond the range of a double. NaN compares false with both limits, so a check for
    // "below 0 or above 600" alone would let it through. A frame count takes plain digits only,
    // which is why 1e3 is refused although it lies in range.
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
    // Good values for the same commands pass, so the refusals above come from the values and not
    // from the commands.
    EXPECT_EQ(game.play("wait 0.5\nframes 3\ntimeout 2"), "");
}

// The stepping form, driven as the browser page drives it (the taps come back
// to the front-end, which posts them itself before running the frame), plays
// a script frame for frame as runText does and gives the same verdict.
TEST(ScriptRunner, SteppingGivesTheSameFramesTapsAndVerdictAsRunText)
{
    // The last line is meant to fail, so that there is a failing verdict and an error text to
    // compare, not just two empty outputs.
    const std::string script = "expect active /Canvas/StartTitle\n"
                               "tap StartTitle/StartButton\n"
                               "expect active /Canvas/CreateAccount\n"
                               "double-tap InputNameArea/OkButton 3\n"
                               "wait 0.25\n"
                               "expect text ErrorDialogBox/ErrorMessage = \"no such message\"\n";
    // Each way of running gets its own game, so both start from the same state and neither run can
    // disturb the other.
    TestGame whole;
    TestGame stepped;
    ASSERT_TRUE(whole.loaded()) << whole.loadErrors();
    ASSERT_TRUE(stepped.loaded()) << stepped.loadErrors();

    std::ostringstream wholeOut;
    ScriptRunner wholeRunner(whole.runtime(), wholeOut);
    EXPECT_EQ(wholeRunner.runText(script, "s.play"), 1);

    std::ostringstream steppedOut;
    ScriptRunner runner(stepped.runtime(), steppedOut);
    std::vector<Vec2> taps;
    int tapCount = 0;
    // Taps are only collected here; the loop below posts them once advance has returned.
    runner.setTapHook([&](Vec2 p) { taps.push_back(p); });
    runner.begin(script, "s.play");
    while (runner.advance() == ScriptRunner::Step::Frame) {
        // The status stays at -1 until the script has ended.
        EXPECT_EQ(runner.status(), -1);
        // Posted before the frame runs, so that this frame handles them. Posting afterwards would
        // delay each tap by a frame and the two runs would drift apart.
        for (Vec2 p : taps)
            HitTest::postTap(stepped.scene(), p);
        tapCount += static_cast<int>(taps.size());
        // Without this the same taps would be posted again on the next frame.
        taps.clear();
        // The frame length comes from the runner, so that timed waits such as "wait 0.25" take as
        // many frames as in runText.
        stepped.runtime().frame(runner.frameSeconds());
    }
    EXPECT_EQ(runner.status(), 1);
    // One from the tap and two from the double-tap.
    EXPECT_EQ(tapCount, 3);
    EXPECT_EQ(steppedOut.str(), wholeOut.str());
    EXPECT_TRUE(steppedOut.str().starts_with("s.play:6: expected text \"no such message\", found "))
        << steppedOut.str();
    // Equal output alone could hide a run that took more or fewer frames, so the frame counts are
    // compared too.
    EXPECT_EQ(stepped.scene().frameIndex(), whole.scene().frameIndex());
}

} // namespace
} // namespace tovrin
