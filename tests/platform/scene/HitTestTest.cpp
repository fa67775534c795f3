#include "platform/scene/HitTest.h"

#include "platform/scene/Button.h"
#include "platform/scene/DimLayer.h"
#include "platform/scene/InputField.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/View.h"
#include "support/FrontendFixture.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

std::string targetPath(const HitResult& hit)
{
    return hit.target ? hit.target->path() : "(none)";
}

TEST(HitTest, LandsOnTheTopmostInteractableButtonAndNotBehindAPopUp)
{
    auto scene = loadFrontendFixture("popup.json");
    struct Case {
        const char* what;
        Vec2 point;
        const char* target;
    };
    const Case cases[] = {
        { "a button outside the pop-up", { 0, 500 }, "/Canvas/Home/PlayButton" },
        { "its label is part of it", { 100, 520 }, "/Canvas/Home/PlayButton" },
        { "a button behind the pop-up's panel", { 0, 0 }, "(none)" },
        { "the pop-up's own button", { 0, -150 }, "/Canvas/PopUp/Panel/CloseButton" },
        { "a button that is not interactable", { 0, -500 }, "(none)" },
        { "the later of two overlapping buttons", { -250, -750 }, "/Canvas/Home/Over" },
        { "the earlier one where only it is", { -420, -750 }, "/Canvas/Home/Under" },
        { "empty space", { 400, 300 }, "(none)" },
        { "a list item inside the viewport", { 300, -690 }, "/Canvas/Home/List/Content/Item0" },
        { "a list item clipped by the viewport", { 300, -930 }, "(none)" },
    };
    for (auto& c : cases)
        EXPECT_EQ(targetPath(HitTest::at(*scene, c.point)), c.target) << c.what;

    // Behind the panel it is the panel that stops the tap.
    EXPECT_EQ(HitTest::at(*scene, { 0, 0 }).stoppedBy->path(), "/Canvas/PopUp/Panel");
    // Once the pop-up is gone the button behind it takes taps.
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    EXPECT_EQ(targetPath(HitTest::at(*scene, { 0, 0 })), "/Canvas/Home/QuizButton");
}

class PlainView : public View { };

TEST(HitTest, AClosingViewTakesNoTapsAndShieldsNothing)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->setTransitionSeconds(0.2);
    auto* popUp = scene->findPath("/Canvas/PopUp");
    auto& view = popUp->addComponent<PlainView>();
    int clicks = 0;
    scene->findPath("/Canvas/PopUp/Panel/CloseButton")->component<Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    EXPECT_EQ(targetPath(HitTest::at(*scene, { 0, -150 })), "/Canvas/PopUp/Panel/CloseButton");

    view.Close();
    scene->frame(0.05);
    ASSERT_TRUE(popUp->activeSelf());
    EXPECT_EQ(targetPath(HitTest::at(*scene, { 0, 0 })), "/Canvas/Home/QuizButton");
    HitTest::tap(*scene, { 0, -150 });
    EXPECT_EQ(clicks, 0);
    // Escape does not press the closing pop-up's close button either.
    Button* cancel = HitTest::cancelButton(*scene);
    EXPECT_TRUE(cancel == nullptr || cancel->object().path() != "/Canvas/PopUp/Panel/CloseButton");
}

TEST(HitTest, AControlIgnoresATapMadeBeforeItWasShown)
{
    // One tap of a quick double tap opens the pop-up; the other, made while the
    // player still saw the screen without it, must not reach the pop-up.
    auto scene = loadFrontendFixture("popup.json");
    auto* popUp = scene->findPath("/Canvas/PopUp");
    popUp->SetActive(false);
    int clicks = 0;
    scene->findPath("/Canvas/PopUp/Panel/CloseButton")->component<Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    scene->frame(1.0 / 60);
    HitTest::postTap(*scene, { 0, -150 }); // made now, on the frame without the pop-up
    scene->post([&] { popUp->SetActive(true); });
    HitTest::postTap(*scene, { 0, -150 });
    scene->frame(1.0 / 60);
    EXPECT_EQ(clicks, 0);
    HitResult late = HitTest::tap(*scene, { 0, -150 }, scene->frameIndex() - 1);
    EXPECT_TRUE(late.beforeShown);
    EXPECT_EQ(clicks, 0);

    HitTest::postTap(*scene, { 0, -150 }); // made once the pop-up was drawn
    scene->frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
}

TEST(HitTest, ADimLayerLetsTapsThroughOnlyInsideItsCutOuts)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    auto* tutorial = scene->findPath("/Canvas/Tutorial");
    tutorial->SetActive(true);
    auto* dim = tutorial->component<DimLayer>();

    EXPECT_EQ(targetPath(HitTest::at(*scene, { 0, 500 })), "/Canvas/Home/PlayButton");
    EXPECT_EQ(targetPath(HitTest::at(*scene, { 0, 0 })), "(none)");
    EXPECT_EQ(HitTest::at(*scene, { 0, 0 }).stoppedBy, tutorial);

    dim->setPassThroughCutOuts(false);
    EXPECT_EQ(targetPath(HitTest::at(*scene, { 0, 500 })), "(none)");
}

TEST(HitTest, TapClicksFocusesAndEndsEditing)
{
    auto scene = loadFrontendFixture("popup.json");
    int closes = 0;
    scene->findPath("/Canvas/PopUp/Panel/CloseButton")->component<Button>()->onClick.AddListener([&] {
        ++closes;
    });
    int quizzes = 0;
    scene->findPath("/Canvas/Home/QuizButton")->component<Button>()->onClick.AddListener([&] { ++quizzes; });

    HitTest::tap(*scene, { 0, -150 });
    HitTest::tap(*scene, { 0, 0 });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(quizzes, 0);

    auto& fieldObject = scene->findPath("/Canvas/Home")->addChild(std::make_unique<SceneObject>("Name"));
    fieldObject.setLocalPosition({ 0, 300 });
    fieldObject.setSize({ 600, 100 });
    auto& field = fieldObject.addComponent<InputField>();
    std::string ended;
    field.onEndEdit.AddListener([&](std::string text) { ended = "ended:" + text; });
    HitTest::tap(*scene, { 0, 300 });
    EXPECT_TRUE(field.focused());
    EXPECT_EQ(HitTest::focusedField(*scene), &field);
    field.setText("ヒサメ");
    HitTest::tap(*scene, { 0, 500 });
    EXPECT_FALSE(field.focused());
    EXPECT_EQ(ended, "ended:ヒサメ");
}

TEST(HitTest, EscapeTakesTheCancelButtonOfTheScreenInFront)
{
    // Home's QuizButton and Under are marked as cancel buttons, and so is the
    // pop-up's CloseButton; Under is drawn later than QuizButton but Over
    // covers its centre.
    auto scene = loadFrontendFixture("popup.json");
    auto cancel = [&] {
        Button* b = HitTest::cancelButton(*scene);
        return b ? b->object().path() : std::string("(none)");
    };
    EXPECT_EQ(cancel(), "/Canvas/PopUp/Panel/CloseButton");
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    EXPECT_EQ(cancel(), "/Canvas/Home/QuizButton");
    // A dim layer over everything: the screen below is not the one in front.
    scene->findPath("/Canvas/Tutorial")->SetActive(true);
    EXPECT_EQ(cancel(), "(none)");
    scene->findPath("/Canvas/Tutorial")->SetActive(false);
    scene->findPath("/Canvas/Home/QuizButton")->component<Button>()->setInteractable(false);
    EXPECT_EQ(cancel(), "(none)");
}

TEST(HitTest, FindsTheScrollViewToDrag)
{
    auto scene = loadFrontendFixture("popup.json");
    auto* list = scene->findPath("/Canvas/Home/List")->component<ScrollView>();
    EXPECT_EQ(HitTest::at(*scene, { 300, -690 }).scroll, list);
    EXPECT_EQ(HitTest::at(*scene, { 300, -800 }).scroll, list);
    EXPECT_EQ(HitTest::at(*scene, { 0, 500 }).scroll, nullptr);
    // Scrolled up by one item, the second item sits where the first was.
    list->setOffset(120);
    EXPECT_EQ(targetPath(HitTest::at(*scene, { 300, -690 })), "/Canvas/Home/List/Content/Item1");
}

} // namespace
} // namespace tovrin
