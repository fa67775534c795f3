#pragma once
// The tutorial overlay laid over the home screen: 25 tapped steps in which
// the guide (left) and a second character (right) explain tickets and
// adverts. Dimming layers cover the home screen, the header and the footer;
// a cut-out in a layer lets the element a step talks about show through.
// The home screen opens it while "new" is true; the last step closes it and
// writes "new" and "tutorialFlag" false.
//
// Four steps point at something with a cut-out: the story button, its
// login-ticket count, the advert button and the header's stock-ticket count.
// The scene names those objects ("storyButton", "loginTicket", "advertButton",
// "headerTicket"), and the cut-out then frames them wherever the home screen
// lays them out; without a name the step uses its fixed canvas position.

#include "platform/scene/View.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class Tutorial final : public View {
public:
    static void registerType(BehaviourRegistry& registry);
    static constexpr std::int32_t kLastStep = 24;

    // The opening state: step 0 next, the opening line, every layer on.
    void Show();
    // Performs the next step and counts on; steps past the last do nothing.
    void TapGamen();
    // Jumps to the closing line (step 23); the next tap ends the overlay.
    void TapSkip();
    // Places `target` at the world position (x / 100, y / 100).
    void setPsition(SceneObject* target, float x, float y);
    void setSize(SceneObject* target, float width, float height);

    std::int32_t tap() const { return m_tap; }

protected:
    void onActivate() override;
    void onFirstStart() override;

    // Space left around the framed objects, in layout units.
    static constexpr float kFrameMargin = 14;

private:
    // A cut-out's place when the scene names no object: centre and size in
    // layout units (hundredths of a world unit).
    struct FixedFrame {
        float x, y, width, height;
    };
    // Moves `cutOut` over `targets`, or to `fixed` when there are none.
    void frame(SceneObject* cutOut, const std::vector<SceneObject*>& targets, FixedFrame fixed);
    void step(std::int32_t number);
    void leftSpeaks();
    void rightSpeaks();
    void setLeftText(std::string text);
    void setRightText(std::string text);
    static void show(SceneObject* object, bool on);

    View* m_tutorial = nullptr; // the overlay the last step closes (this view)
    View* m_title = nullptr; // the home screen
    SceneObject* m_tutorialUnMask = nullptr;
    SceneObject* m_tutorialMask = nullptr;
    SceneObject* m_characterLeft = nullptr;
    SceneObject* m_textFrameLeft = nullptr;
    SceneObject* m_textLeft = nullptr;
    SceneObject* m_characterRight = nullptr;
    SceneObject* m_textFrameRight = nullptr;
    SceneObject* m_textRight = nullptr;
    SceneObject* m_gamenTapButton = nullptr;
    SceneObject* m_skipButton = nullptr;
    SceneObject* m_headerUnMask = nullptr;
    SceneObject* m_headerMask = nullptr;
    SceneObject* m_footerUnMask = nullptr;
    SceneObject* m_footerMask = nullptr;
    std::vector<SceneObject*> m_storyButton;
    std::vector<SceneObject*> m_loginTicket;
    std::vector<SceneObject*> m_advertButton;
    std::vector<SceneObject*> m_headerTicket;
    std::int32_t m_tap = 0;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
