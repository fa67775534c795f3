/*
 * Walks the player through a tour whose steps are read from parameters, one step per tap. Show
 * sets up the opening picture and resets the counter m_tap; TapGamen passes the counter's old
 * value to step, which moves the cut-out and switches speaker and text. TapSkip only moves the
 * counter before taking the same path. The tap after the last step runs finish, which closes the
 * view, lifts the masks and clears the tutorial flags.
 */
#include "game/onboarding/Tutorial.h"

#include "game/ScreenParts.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace tovrin::game {

void Tutorial::registerType(BehaviourRegistry& registry)
{
    registry.define<Tutorial>("Tutorial")
        .needs(&Tutorial::m_engine, &Tutorial::m_log)

        .ref("tutorial", &Tutorial::m_tutorial)
        .ref("title", &Tutorial::m_title)
        .ref("headerUnMask", &Tutorial::m_headerUnMask)
        .ref("headerMask", &Tutorial::m_headerMask)
        .ref("footerUnMask", &Tutorial::m_footerUnMask)
        .ref("footerMask", &Tutorial::m_footerMask)
        .ref("storyButton", &Tutorial::m_storyButton)
        .ref("loginTicket", &Tutorial::m_loginTicket)
        .ref("advertButton", &Tutorial::m_advertButton)
        .ref("headerTicket", &Tutorial::m_headerTicket)
        .handler("TapGamen", &Tutorial::TapGamen)
        .handler("TapSkip", &Tutorial::TapSkip);
}

void Tutorial::onFirstStart()
{
    auto find = [this](SceneObject* parent, const char* name) {
        return ScreenParts::child(parent, name, m_log, "Tutorial");
    };
    m_tutorialMask = find(&object(), "TutorialMask");
    // A cut-out is a window of the dimming layer it lies in, so the scene
    // keeps it inside that layer; an own child works as well.
    m_tutorialUnMask = object().Find("TutorialUnMask");
    // Looked up quietly on the screen itself first; only the second lookup, inside the mask, logs
    // a miss.
    if (!m_tutorialUnMask)
        m_tutorialUnMask = find(m_tutorialMask, "TutorialUnMask");
    m_characterLeft = find(&object(), "CharacterLeft");
    m_textFrameLeft = find(&object(), "TutorialLeftImage");
    m_textLeft = find(m_textFrameLeft, "TutorialText");
    m_characterRight = find(&object(), "CharacterRight");
    m_textFrameRight = find(&object(), "TutorialRightImage");
    m_textRight = find(m_textFrameRight, "TutorialText");
    m_gamenTapButton = find(&object(), "GameButton");
    if (auto* button = m_gamenTapButton ? m_gamenTapButton->component<Button>() : nullptr)
        button->onClick.AddListener([this] { TapGamen(); });
    m_skipButton = find(&object(), "SkipButton");
    if (auto* button = m_skipButton ? m_skipButton->component<Button>() : nullptr)
        button->onClick.AddListener([this] { TapSkip(); });
    Show();
}

void Tutorial::onActivate()
{
    // The first activation comes before the first start, with the counter at 0.
    if (m_tap != 0)
        Show();
}

// Leaves the right character as it is, so it can stay visible while the left one talks; a step
// hides it through hideRight.
void Tutorial::leftSpeaks()
{
    ScreenParts::setActive(m_textFrameLeft, true);
    ScreenParts::setActive(m_textFrameRight, false);
}

// Activates the character as well as the frame, because Show and hideRight may have hidden it.
void Tutorial::rightSpeaks()
{
    ScreenParts::setActive(m_textFrameLeft, false);
    ScreenParts::setActive(m_characterRight, true);
    ScreenParts::setActive(m_textFrameRight, true);
}

// Takes coordinates in hundredths of a world unit: x = 250 becomes 2.5.
void Tutorial::setPsition(SceneObject* target, float x, float y)
{
    if (target)
        target->setWorldPosition({ x / 100, y / 100, 0 });
}

void Tutorial::setSize(SceneObject* target, float width, float height)
{
    if (target)
        target->setSize({ width, height });
}

// Fits the cut-out around the smallest rectangle that holds all targets, with a margin on every
// side. Targets spanning 100 to 300 and 250 to 500 horizontally give a span of 100 to 500, so the
// centre is 300 and the width 400 plus two margins.
void Tutorial::frame(
    SceneObject* cutOut, const std::vector<SceneObject*>& targets, TutorialSteps::Frame fixed)
{
    bool any = false;
    float left = 0, right = 0, bottom = 0, top = 0;
    for (auto* target : targets) {
        if (!target)
            continue;
        Rect r = target->worldRect();
        // The first target found sets the bounds outright; comparing it with the initial zeros
        // would stretch the frame to the origin.
        left = any ? std::min(left, r.left()) : r.left();
        right = any ? std::max(right, r.right()) : r.right();
        bottom = any ? std::min(bottom, r.bottom()) : r.bottom();
        top = any ? std::max(top, r.top()) : r.top();
        any = true;
    }
    // An unknown target name, an empty list and a list of null entries all end here with the
    // step's own fixed frame.
    if (!any) {
        setPsition(cutOut, fixed.x, fixed.y);
        setSize(cutOut, fixed.width, fixed.height);
        return;
    }
    setPsition(cutOut, (left + right) / 2, (bottom + top) / 2);
    setSize(cutOut, right - left + 2 * kFrameMargin, top - bottom + 2 * kFrameMargin);
}

// The opening text is not a step: the counter is 0 afterwards, so the first tap shows step 0.
// Every part a step may change is reset here, which lets the tour be shown again from any point.
void Tutorial::Show()
{
    if (m_title && !m_title->object().activeSelf())
        m_title->Open();
    m_tap = 0;
    ScreenParts::setActive(m_tutorialUnMask, false);
    ScreenParts::setActive(m_tutorialMask, true);
    ScreenParts::setActive(m_characterLeft, true);
    ScreenParts::setText(
        m_textLeft, "操作について簡単に\n説明をしますね。\n画面をタップして\n進めてください！");
    ScreenParts::setActive(m_textFrameLeft, true);
    ScreenParts::setActive(m_characterRight, false);
    ScreenParts::setActive(m_textFrameRight, false);
    ScreenParts::setActive(m_gamenTapButton, true);
    ScreenParts::setActive(m_skipButton, false);
    ScreenParts::setActive(m_headerUnMask, false);
    ScreenParts::setActive(m_headerMask, true);
    ScreenParts::setActive(m_footerUnMask, false);
    ScreenParts::setActive(m_footerMask, true);
}

// Jumps to the last step instead of closing: with 8 steps the counter becomes 7, step 7 is shown,
// and the next tap finishes. With no steps the counter is held at 0 and TapGamen finishes at once.
void Tutorial::TapSkip()
{
    m_tap = std::max(0, TutorialSteps::count(m_engine->params()) - 1);
    TapGamen();
}

// The counter moves on before the step runs, so a step that cannot be read is passed over by the
// next tap.
void Tutorial::TapGamen()
{
    std::int32_t number = m_tap;
    ++m_tap;
    step(number);
}

// Returns a reference, so the empty list for unknown names is static and outlives the call.
const std::vector<SceneObject*>& Tutorial::targetObjects(const std::string& target) const
{
    static const std::vector<SceneObject*> none;
    if (target == "storyButton")
        return m_storyButton;
    if (target == "loginTicket")
        return m_loginTicket;
    if (target == "advertButton")
        return m_advertButton;
    if (target == "headerTicket")
        return m_headerTicket;
    return none;
}

void Tutorial::step(std::int32_t number)
{
    auto& params = m_engine->params();
    std::int32_t steps = TutorialSteps::count(params);
    // With 5 steps, numbers 0 to 4 show a step, 5 finishes and 6 onwards do nothing. The test for
    // equality makes finish run once per showing.
    if (number == steps)
        finish();
    if (number >= steps)
        return; // taps past the end change nothing
    std::string problem;
    auto step = TutorialSteps::read(params, number, problem);
    if (!step) {
        if (m_log)
            m_log->error("Tutorial: step " + std::to_string(number) + ": " + problem);
        return;
    }
    // The way out is offered from the first step on.
    if (number == 0)
        ScreenParts::setActive(m_skipButton, true);
    if (step->hideRight)
        ScreenParts::setActive(m_characterRight, false);
    // The two cut-outs exclude each other: showing one hides the other, None hides both, and Keep
    // leaves the previous step's picture standing.
    switch (step->cutOut) {
    case TutorialSteps::CutOut::Keep:
        break;
    case TutorialSteps::CutOut::None:
        ScreenParts::setActive(m_tutorialUnMask, false);
        ScreenParts::setActive(m_headerUnMask, false);
        break;
    case TutorialSteps::CutOut::Tutorial:
        ScreenParts::setActive(m_headerUnMask, false);
        ScreenParts::setActive(m_tutorialUnMask, true);
        frame(m_tutorialUnMask, targetObjects(step->target), step->fixed);
        break;
    case TutorialSteps::CutOut::Header:
        ScreenParts::setActive(m_tutorialUnMask, false);
        ScreenParts::setActive(m_headerUnMask, true);
        frame(m_headerUnMask, targetObjects(step->target), step->fixed);
        break;
    }
    // A step without a condition shows its text; otherwise the boolean parameter named by "when"
    // picks between the two texts.
    const std::string& text = step->when.empty() || params.GetBool(step->when) ? step->text : step->otherwise;
    if (step->speaker == TutorialSteps::Speaker::Left) {
        leftSpeaks();
        ScreenParts::setText(m_textLeft, text);
    } else {
        rightSpeaks();
        ScreenParts::setText(m_textRight, text);
    }
}

// Lifts the masks that Show put over header and footer, then clears the flags, including the "new"
// that CreateAccount::recName set.
void Tutorial::finish()
{
    if (m_tutorial)
        m_tutorial->Close();
    ScreenParts::setActive(m_headerUnMask, false);
    ScreenParts::setActive(m_headerMask, false);
    ScreenParts::setActive(m_footerMask, false);
    auto& params = m_engine->params();
    params.SetParam("new", false);
    params.SetParam("tutorialFlag", false);
}

} // namespace tovrin::game
