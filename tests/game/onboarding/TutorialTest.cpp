/*
 * Taps through the tutorial overlay of a whole game and checks its lines, cut-outs, characters and
 * the parameters it leaves behind. Opening shows a line of its own at tap 0; after n taps step n -
 * 1 is on show, the closing line comes at 24 and the 25th tap closes the overlay. Most tests share
 * the fixture, which sets "new" before opening and taps the real button through the script. One
 * test loads a smaller scene and calls the behaviour directly to check the positions of the
 * cut-outs.
 */
#include "game/onboarding/Tutorial.h"

#include "frontend/text/TextScreen.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Text.h"
#include "support/TestGame.h"

namespace tovrin::test {
namespace {

using game::Tutorial;

// The lines are compared with the text component as a whole, line breaks included. kFirstTickets
// and kLaterTickets are two wordings of the same step, chosen by tutorialFlag.
const std::string kOpening = "操作について簡単に\n説明をしますね。\n画面をタップして\n進めてください！";
const std::string kFirstTickets
    = "ここにシナリオを読むためのチケットが５枚あります。\nログインチケットと\n呼びます。";
const std::string kLaterTickets = "説明は初回ではないのでチケットの回復はありません";
const std::string kClosing = "以上で説明は終了です\n楽しんでいただければ\n僕は嬉しいです！";

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The boot sequence ends on the start screen; the screens are tried after it.
        ASSERT_EQ(game.play("expect active /Canvas/StartTitle"), "");
    }
    // As the home screen does while "new" is set (opening the overlay opens
    // the home screen, which closes the overlay again when "new" is false).
    void open()
    {
        game.params().SetParam("new", true);
        tutorial()->Open();
        game.frames(1);
    }
    Tutorial* tutorial() { return game.behaviour<Tutorial>("/Canvas/Tutorial"); }
    // A failed ASSERT leaves only this helper, not the test that called it, so the number of the
    // tap is added to the message to show where the sequence broke off.
    void taps(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(game.play("tap Tutorial/GameButton"), "") << "tap " << i;
    }
    // Asks for the object's own switch, whatever its parents are. A mask can therefore be checked
    // after the overlay has closed, and a character can still count as on inside an inactive
    // overlay.
    bool on(const std::string& path) { return game.find("/Canvas/Tutorial/" + path)->activeSelf(); }
    std::string leftText() { return text("TutorialLeftImage/TutorialText"); }
    std::string rightText() { return text("TutorialRightImage/TutorialText"); }
    std::string text(const std::string& path)
    {
        return game.find("/Canvas/Tutorial/" + path)->component<Text>()->text();
    }
    // World rectangles let a cut-out be compared with objects that hang under other parents, such
    // as the home screen or the header.
    Rect rect(const std::string& path) { return game.find("/Canvas/Tutorial/" + path)->worldRect(); }
    TestGame game;
};

// The masks dim the screen from the start, but their cut-outs, the right side and the skip button
// have to wait for later taps.
TEST_F(TutorialTest, OpensOnTheOpeningLineWithEveryLayerOn)
{
    open();
    EXPECT_EQ(tutorial()->tap(), 0);
    EXPECT_EQ(leftText(), kOpening);
    for (const char* path :
        { "TutorialMask", "HeaderMask", "FooterMask", "CharacterLeft", "TutorialLeftImage", "GameButton" })
        EXPECT_TRUE(on(path)) << path;
    for (const char* path : { "TutorialMask/TutorialUnMask", "HeaderMask/HeaderUnMask",
             "FooterMask/FooterUnMask", "CharacterRight", "TutorialRightImage", "SkipButton" })
        EXPECT_FALSE(on(path)) << path;
}

// The first three taps reach the wording with the five tickets, and 3 + 22 = 25 taps end the
// tutorial. The end clears both "new" and tutorialFlag, so the next viewing gets the other
// wording.
TEST_F(TutorialTest, FirstViewingExplainsTheFiveTicketsAndEndsForGood)
{
    game.params().SetParam("tutorialFlag", true);
    game.params().SetParam("new", true);
    open();
    taps(3);
    EXPECT_EQ(leftText(), kFirstTickets);
    taps(22);
    EXPECT_EQ(tutorial()->tap(), 25);
    EXPECT_EQ(game.play("expect inactive /Canvas/Tutorial\n"
                        "expect param new = false\n"
                        "expect param tutorialFlag = false"),
        "");
    EXPECT_FALSE(on("HeaderMask"));
    EXPECT_FALSE(on("FooterMask"));
    EXPECT_FALSE(on("HeaderMask/HeaderUnMask"));
    // A further tap, if one could reach it, changes nothing.
    tutorial()->TapGamen();
    EXPECT_EQ(game.params().GetBool("new"), false);
    EXPECT_FALSE(game.find("/Canvas/Tutorial")->activeSelf());
}

// Goes to the same step as the first viewing, three taps in; only tutorialFlag differs, and with
// it the text.
TEST_F(TutorialTest, ALaterViewingSaysTheTicketsAreNotRefilled)
{
    game.params().SetParam("tutorialFlag", false);
    game.params().SetParam("new", true);
    open();
    taps(3);
    EXPECT_EQ(leftText(), kLaterTickets);
}

// Turns a centre and a size into the corner form that Rect uses. For centred(235.0, 617.6, 320.6,
// 50.4) the corner is 235.0 - 160.3 = 74.7 and 617.6 - 25.2 = 592.4.
Rect centred(float x, float y, float w, float h)
{
    return { x - w / 2, y - h / 2, w, h };
}

// Edges may touch, so a rectangle counts as inside itself. The y axis points up: bottom is the
// smaller value and top the larger.
bool inside(const Rect& inner, const Rect& outer)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.bottom() >= outer.bottom()
        && inner.top() <= outer.top();
}

// Which cut-out is on after a number of taps, and what it must frame.
struct FramedCase {
    // Counted from the opening of the overlay, not from the case before.
    int taps;
    const char* cutOut; // under /Canvas/Tutorial; null: neither is on
    std::vector<std::string> targets;
};

TEST_F(TutorialTest, TheCutOutsFrameWhatTheStepsTalkAbout)
{
    const FramedCase cases[] = {
        { 1, "TutorialMask/TutorialUnMask", { "/Canvas/TitleView/StartGame" } },
        { 4, "TutorialMask/TutorialUnMask", { "/Canvas/TitleView/StartGame" } },
        { 5, "TutorialMask/TutorialUnMask",
            { "/Canvas/TitleView/StartGame/IconImage", "/Canvas/TitleView/StartGame/IconImage/Text" } },
        { 6, "TutorialMask/TutorialUnMask", { "/Canvas/TitleView/StartGame/IconImage" } },
        { 7, nullptr, {} },
        { 15, nullptr, {} },
        { 16, "TutorialMask/TutorialUnMask", { "/Canvas/TitleView/AddButton" } },
        { 18, "TutorialMask/TutorialUnMask", { "/Canvas/TitleView/AddButton" } },
        { 19, "HeaderMask/HeaderUnMask",
            { "/Canvas/Header/Counts/TiketIcon", "/Canvas/Header/Counts/TiketNum" } },
        { 20, nullptr, {} },
        { 24, nullptr, {} },
    };
    open();
    // The targets hang under these two screens, so both must be open before their rectangles mean
    // anything.
    ASSERT_TRUE(game.find("/Canvas/TitleView")->activeInHierarchy());
    ASSERT_TRUE(game.find("/Canvas/Header")->activeInHierarchy());
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.taps) + " taps");
        // The cases hold totals in rising order and the loop taps only the difference: from 1 to 4
        // that is three more taps. A case put in out of order would tap nothing and look at the
        // wrong step.
        taps(c.taps - done);
        done = c.taps;
        // Both cut-outs are looked at each time, so one left on from an earlier step is noticed.
        // The null test has to come first, because a std::string cannot be made from a null
        // pointer.
        for (const char* cutOut : { "TutorialMask/TutorialUnMask", "HeaderMask/HeaderUnMask" })
            EXPECT_EQ(on(cutOut), c.cutOut && std::string(c.cutOut) == cutOut) << cutOut;
        if (!c.cutOut)
            continue;
        Rect window = rect(c.cutOut);
        for (auto& target : c.targets)
            EXPECT_TRUE(inside(game.find(target)->worldRect(), window)) << target;
        // Snug: no wider than the framed objects and a margin.
        Rect first = game.find(c.targets.front())->worldRect();
        // Without an upper limit a window over the whole screen would pass the check above. The
        // limit is taken from the first target alone: if that were 100 by 40, the window's area
        // would have to stay below 4 * 160 * 100 = 64000.
        EXPECT_LT(window.width * window.height, 4 * (first.width + 60) * (first.height + 60));
        // The window lies in its own dimming layer.
        std::string layer = std::string(c.cutOut).substr(0, std::string(c.cutOut).find('/'));
        EXPECT_TRUE(inside(window, rect(layer))) << layer;
    }
}

// Uses a scene of its own, in which the windows must sit at fixed centres and sizes instead of
// around live objects. The first one, for example, has its left edge at 111.6 - 675.8 / 2 =
// -226.3.
TEST(TutorialFixedFrames, WithoutObjectsToFrameTheStepsUseTheirCanvasPositions)
{
    TestGame game(dataDir(), fixturesDir() / "onboarding" / "tutorial-scene.json");
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto* tutorial = game.behaviour<Tutorial>("/Canvas/Tutorial");
    tutorial->Open();
    game.frames(1);
    struct {
        int taps;
        const char* cutOut;
        Rect expected;
    } const cases[] = {
        { 1, "/Canvas/Tutorial/TutorialMask/TutorialUnMask", centred(111.6f, -486.6f, 675.8f, 153.5f) },
        { 5, "/Canvas/Tutorial/TutorialMask/TutorialUnMask", centred(317.9f, -486.6f, 263.2f, 153.5f) },
        { 16, "/Canvas/Tutorial/TutorialMask/TutorialUnMask", centred(267.7f, -261.4f, 364.5f, 102.8f) },
        { 19, "/Canvas/Tutorial/HeaderMask/HeaderUnMask", centred(235.0f, 617.6f, 320.6f, 50.4f) },
    };
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.taps) + " taps");
        // Taps by calling the behaviour, so this test does not depend on the button being
        // reachable. The counter runs on across the cases, whose totals must rise.
        for (; done < c.taps; ++done)
            tutorial->TapGamen();
        auto* cutOut = game.find(c.cutOut);
        ASSERT_TRUE(cutOut->activeSelf());
        Rect r = cutOut->worldRect();
        // The edges come out of float arithmetic on halves of the sizes, so they are compared with
        // a small tolerance and not for equality.
        EXPECT_NEAR(r.x, c.expected.x, 0.01);
        EXPECT_NEAR(r.y, c.expected.y, 0.01);
        EXPECT_NEAR(r.width, c.expected.width, 0.01);
        EXPECT_NEAR(r.height, c.expected.height, 0.01);
    }
}

// The frames follow whoever speaks, while the right character is switched apart from them. It
// appears with its first line, stays while the guide answers, is hidden at 16 taps and returns
// when it speaks again at 20.
TEST_F(TutorialTest, TheSecondCharacterStaysDuringTheGuidesLinesUntilStepFifteen)
{
    open();
    struct {
        int taps;
        bool right, leftFrame, rightFrame;
    } const cases[] = {
        { 6, false, true, false }, { 7, true, false, true }, // step 6: the right side speaks
        { 9, true, true, false }, // step 8: the guide answers, the right character stays
        { 15, true, true, false }, // step 14
        { 16, false, true, false }, // step 15 hides the right character
        { 20, true, false, true }, // step 19
        { 21, true, true, false }, // step 20
    };
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.taps) + " taps");
        taps(c.taps - done);
        done = c.taps;
        EXPECT_EQ(on("CharacterRight"), c.right);
        EXPECT_EQ(on("TutorialLeftImage"), c.leftFrame);
        EXPECT_EQ(on("TutorialRightImage"), c.rightFrame);
        EXPECT_TRUE(on("CharacterLeft"));
    }
    // The right side spoke at 20 taps and the guide at 21. The right frame is hidden by now but
    // keeps its last line, so both texts can be read here.
    EXPECT_EQ(rightText(), "\n\n広告ばっかり見せられるね！");
    EXPECT_EQ(leftText(), "\n完全無料を実現するためには仕方なかったんです……\nお金をとるのも\n気が引けますし");
}

// Skipping sets the counter to 24 and shows the closing line, but leaves the cut-out of the step
// it came from. One more tap then makes 25 and ends the tutorial in the usual way.
TEST_F(TutorialTest, SkipAfterTwoTapsShowsTheClosingLineOverTheFirstCutOut)
{
    open();
    taps(2);
    ASSERT_EQ(game.play("tap Tutorial/SkipButton"), "");
    EXPECT_EQ(leftText(), kClosing);
    EXPECT_EQ(tutorial()->tap(), 24);
    ASSERT_TRUE(on("TutorialMask/TutorialUnMask"));
    EXPECT_TRUE(
        inside(game.find("/Canvas/TitleView/StartGame")->worldRect(), rect("TutorialMask/TutorialUnMask")));
    taps(1);
    EXPECT_EQ(game.play("expect inactive /Canvas/Tutorial\nexpect param new = false"), "");
}

// Skipping turns the speech frames over to the guide but does not hide the right character, and
// the hidden right frame still holds the line of step 7.
TEST_F(TutorialTest, SkipWhileTheRightCharacterSpeaksKeepsItVisibleToTheEnd)
{
    open();
    taps(8); // steps 0 to 7: the right side speaks
    ASSERT_TRUE(on("TutorialRightImage"));
    ASSERT_EQ(game.play("tap Tutorial/SkipButton"), "");
    EXPECT_TRUE(on("TutorialLeftImage"));
    EXPECT_FALSE(on("TutorialRightImage"));
    EXPECT_TRUE(on("CharacterRight"));
    EXPECT_EQ(leftText(), kClosing);
    EXPECT_EQ(rightText(),
        "もっと見たけりゃ課金しろって事だよね？\nじゃあいいや！\n勿体ないから他の事するね！\n"
        "<size=30>ってかチケット、お札じゃね？</size>");
    taps(1);
    // The overlay itself is closed now; this is the character's own switch, which the end does not
    // touch.
    EXPECT_TRUE(on("CharacterRight"));
    EXPECT_EQ(game.play("expect inactive /Canvas/Tutorial"), "");
}

// A finished run has switched masks off and left the counter at 25, so opening has to put back the
// layers as well as the text and the counter. The tap at the end shows that the steps themselves
// start again from the first.
TEST_F(TutorialTest, OpeningAgainAfterTheEndStartsOver)
{
    open();
    taps(25);
    ASSERT_EQ(game.play("expect inactive /Canvas/Tutorial"), "");
    game.params().SetParam("new", true);
    open();
    EXPECT_EQ(tutorial()->tap(), 0);
    EXPECT_EQ(leftText(), kOpening);
    EXPECT_TRUE(on("HeaderMask"));
    EXPECT_TRUE(on("FooterMask"));
    EXPECT_TRUE(on("TutorialMask"));
    EXPECT_FALSE(on("SkipButton"));
    EXPECT_FALSE(on("CharacterRight"));
    taps(1);
    EXPECT_EQ(leftText(), "物語を進めるには\nこの「昔話へ」ボタン\nをタップしてください。");
}

TEST_F(TutorialTest, OpeningAgainHalfwayStartsOver)
{
    open();
    taps(10);
    // Closes the overlay without its ending, so nothing has been tidied up: the right character is
    // still on from the steps before, and opening must hide it.
    game.find("/Canvas/Tutorial")->SetActive(false);
    open();
    EXPECT_EQ(tutorial()->tap(), 0);
    EXPECT_EQ(leftText(), kOpening);
    EXPECT_FALSE(on("CharacterRight"));
}

// The full-screen tap button must not cover the lines: the terminal front-end
// reads only what nothing else is drawn over, and a tap on a speech frame or a
// character must still reach the button.
TEST_F(TutorialTest, TheLinesAreReadOutAndATapOnThemStillAdvances)
{
    struct Case {
        int taps;
        const char* frame;
        // The text as the terminal shows it, with line breaks turned into blanks; part of a line
        // is enough, as the closing case shows.
        const char* line;
    };
    const Case cases[] = {
        { 0, "TutorialLeftImage", "操作について簡単に 説明をしますね。 画面をタップして 進めてください！" },
        { 7, "TutorialRightImage", "毎日ログインしても５話しか見れないって事！？" },
        { 24, "TutorialLeftImage", "以上で説明は終了です" },
    };
    // The download-wait screen fades out over the start screen first.
    ASSERT_EQ(game.play("expect inactive /Canvas/LoadWaitView"), "");
    open();
    game.frames(30); // the overlay fades in
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.taps) + " taps");
        taps(c.taps - done);
        done = c.taps;
        // Reads the picture as the terminal front-end does, so a line covered by another object
        // would be missing from the output.
        std::string screen = TextScreen::read(game.scene()).render();
        EXPECT_NE(screen.find(c.line), std::string::npos) << screen;
        EXPECT_NE(screen.find("[Enter] 画面をタップして進む"), std::string::npos) << screen;
        // Tries the middle of the frame that is speaking and of the left character. The hit must
        // land on GameButton in both places, since a frame that caught the tap itself would stop
        // the tutorial from going on.
        for (const char* over : { c.frame, "CharacterLeft" }) {
            Rect r = rect(over);
            HitResult hit = HitTest::at(game.scene(), { r.x + r.width / 2, r.y + r.height / 2 });
            // Has to be fatal, because the next line follows the pointer.
            ASSERT_NE(hit.target, nullptr) << over;
            EXPECT_EQ(hit.target->path(), "/Canvas/Tutorial/GameButton") << over;
        }
    }
}

} // namespace
} // namespace tovrin::test
