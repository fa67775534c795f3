#pragma once
// The tutorial overlay laid over the home screen: tapped steps in which the
// guide (left) and a second character (right) explain tickets and adverts.
// The steps are the data set's TutorialStep table (TutorialSteps); the tap
// after the last one closes the overlay. Dimming layers cover the home screen, the header and the footer;
// a cut-out in a layer lets the element a step talks about show through.
// The home screen opens it while "new" is true; the last step closes it and
// writes "new" and "tutorialFlag" false.
//
// A step may point at something with a cut-out: the story button, its
// login-ticket count, the advert button or the header's stock-ticket count.
// The scene names those objects ("storyButton", "loginTicket", "advertButton",
// "headerTicket"), and the cut-out then frames them wherever the home screen
// lays them out; without a name the step uses its fixed canvas position.

#include "game/onboarding/TutorialSteps.h"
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

    // The opening state: step 0 next, the opening line, every layer on.
    void Show();
    // Performs the next step and counts on; the tap after the last step
    // closes the overlay, taps past that do nothing.
    void TapGamen();
    // Jumps to the last step (the closing line); the next tap ends the overlay.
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
    // Moves `cutOut` over `targets`, or to `fixed` (layout units) when there are none.
    void frame(SceneObject* cutOut, const std::vector<SceneObject*>& targets, TutorialSteps::Frame fixed);
    // The objects the scene names for a step's target.
    const std::vector<SceneObject*>& targetObjects(const std::string& target) const;
    void step(std::int32_t number);
    // The last step's tap: closes the overlay for good.
    void finish();
    void leftSpeaks();
    void rightSpeaks();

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
