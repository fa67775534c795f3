#include "game/onboarding/Tutorial.h"

#include "platform/scene/Text.h"
#include "support/TestGame.h"

namespace tovrin::test {
namespace {

using game::Tutorial;

const std::string kOpening = "操作について簡単に\n説明をしますね。\n画面をタップして\n進めてください！";
const std::string kFirstTickets
    = "ここにシナリオを読むためのチケットが５枚あります。\nログインチケットと\n呼びます。";
const std::string kLaterTickets = "説明は初回ではないのでチケットの回復はありません";
const std::string kClosing = "以上で説明は終了です\n楽しんでいただければ\n僕は嬉しいです！";

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.loaded()) << game.loadErrors(); }
    void open()
    {
        tutorial()->Open();
        game.frames(1);
    }
    Tutorial* tutorial() { return game.behaviour<Tutorial>("/Canvas/Tutorial"); }
    void taps(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(game.play("tap Tutorial/GameButton"), "") << "tap " << i;
    }
    bool on(const std::string& path) { return game.find("/Canvas/Tutorial/" + path)->activeSelf(); }
    std::string leftText() { return text("TutorialLeftImage/TutorialText"); }
    std::string rightText() { return text("TutorialRightImage/TutorialText"); }
    std::string text(const std::string& path)
    {
        return game.find("/Canvas/Tutorial/" + path)->component<Text>()->text();
    }
    Rect rect(const std::string& path) { return game.find("/Canvas/Tutorial/" + path)->worldRect(); }
    TestGame game;
};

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

TEST_F(TutorialTest, ALaterViewingSaysTheTicketsAreNotRefilled)
{
    game.params().SetParam("tutorialFlag", false);
    game.params().SetParam("new", true);
    open();
    taps(3);
    EXPECT_EQ(leftText(), kLaterTickets);
}

struct CutOutCase {
    int taps; // steps performed
    bool tutorialCutOut;
    Rect tutorialRect; // centre x, y and size, when on
    bool headerCutOut;
    Rect headerRect;
};

Rect centred(float x, float y, float w, float h)
{
    return { x - w / 2, y - h / 2, w, h };
}

TEST_F(TutorialTest, TheCutOutsFollowTheSteps)
{
    const Rect story = centred(111.6f, -486.6f, 675.8f, 153.5f);
    const Rect tickets = centred(317.9f, -486.6f, 263.2f, 153.5f);
    const Rect advert = centred(267.7f, -261.4f, 364.5f, 102.8f);
    const Rect headerStock = centred(235.0f, 617.6f, 320.6f, 50.4f);
    const CutOutCase cases[] = {
        { 1, true, story, false, {} },
        { 4, true, story, false, {} },
        { 5, true, tickets, false, {} },
        { 6, true, tickets, false, {} },
        { 7, false, {}, false, {} },
        { 15, false, {}, false, {} },
        { 16, true, advert, false, {} },
        { 18, true, advert, false, {} },
        { 19, false, {}, true, headerStock },
        { 20, false, {}, false, {} },
        { 24, false, {}, false, {} },
    };
    open();
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.taps) + " taps");
        taps(c.taps - done);
        done = c.taps;
        ASSERT_EQ(on("TutorialMask/TutorialUnMask"), c.tutorialCutOut);
        if (c.tutorialCutOut) {
            Rect r = rect("TutorialMask/TutorialUnMask");
            EXPECT_NEAR(r.x, c.tutorialRect.x, 0.01);
            EXPECT_NEAR(r.y, c.tutorialRect.y, 0.01);
            EXPECT_NEAR(r.width, c.tutorialRect.width, 0.01);
            EXPECT_NEAR(r.height, c.tutorialRect.height, 0.01);
        }
        ASSERT_EQ(on("HeaderMask/HeaderUnMask"), c.headerCutOut);
        if (c.headerCutOut) {
            Rect r = rect("HeaderMask/HeaderUnMask");
            EXPECT_NEAR(r.x, c.headerRect.x, 0.01);
            EXPECT_NEAR(r.y, c.headerRect.y, 0.01);
            EXPECT_NEAR(r.width, c.headerRect.width, 0.01);
            EXPECT_NEAR(r.height, c.headerRect.height, 0.01);
        }
    }
}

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
    EXPECT_EQ(rightText(), "\n\n広告ばっかり見せられるね！");
    EXPECT_EQ(leftText(), "\n完全無料を実現するためには仕方なかったんです……\nお金をとるのも\n気が引けますし");
}

TEST_F(TutorialTest, SkipAfterTwoTapsShowsTheClosingLineOverTheFirstCutOut)
{
    open();
    taps(2);
    ASSERT_EQ(game.play("tap Tutorial/SkipButton"), "");
    EXPECT_EQ(leftText(), kClosing);
    EXPECT_EQ(tutorial()->tap(), 24);
    ASSERT_TRUE(on("TutorialMask/TutorialUnMask"));
    Rect r = rect("TutorialMask/TutorialUnMask");
    EXPECT_NEAR(r.x + r.width / 2, 111.6, 0.01);
    EXPECT_NEAR(r.width, 675.8, 0.01);
    taps(1);
    EXPECT_EQ(game.play("expect inactive /Canvas/Tutorial\nexpect param new = false"), "");
}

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
    EXPECT_TRUE(on("CharacterRight"));
    EXPECT_EQ(game.play("expect inactive /Canvas/Tutorial"), "");
}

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
    game.find("/Canvas/Tutorial")->SetActive(false);
    open();
    EXPECT_EQ(tutorial()->tap(), 0);
    EXPECT_EQ(leftText(), kOpening);
    EXPECT_FALSE(on("CharacterRight"));
}

} // namespace
} // namespace tovrin::test
