#pragma once
// The player's input in the browser, turned into scene events with the
// window's rules: a press takes what the hit test finds and is drawn pressed
// while the pointer stays on it, a release over the same object taps it; a
// press on a list that moves more than 24 units drags the list (no tap); a
// press on a slider sets its value as it moves. Enter or Space taps the
// running scenario, Control held down skips, Escape presses the screen's cancel
// button (HitTest::cancelButton); how an edit ends is InputField's rule. Text comes from the page's hidden
// input element over the field: its value and the input method's composition. Every action is posted and
// hit-tested again when it runs at the start of the next frame.
//
// Points are canvas units (origin at the centre, y up).

#include "platform/scene/DisplayList.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/PointerGesture.h"

#include <string>
#include <string_view>

namespace tovrin {

class Runtime;
class Scene;

class WebInput {
public:
    explicit WebInput(Runtime& runtime);

    void pointerDown(Vec2 point);
    void pointerMove(Vec2 point);
    void pointerUp(Vec2 point);
    // The browser took the pointer away (a system gesture): no tap.
    void pointerCancel();
    // The wheel or a two-finger scroll, in canvas units (positive: content moves up).
    void wheel(Vec2 point, float delta);
    // A key by its DOM `key` name ("Enter", " ", "Escape", "Control").
    void key(std::string_view name, bool down, bool repeat);
    // The hidden input's text and the part being composed.
    void fieldText(const std::string& committed, const std::string& composition);
    // The edit ended in the page (the input lost the focus): the composition is committed.
    void endEdit();

    const DisplayOptions& display() const { return m_display; }
    bool pointerHeld() const { return m_gesture.held(); }
    // Something changed that only the front-end draws (the pressed look);
    // cleared by takeInvalid().
    bool takeInvalid();

private:
    Scene& scene();
    void takePressedLook();

    Runtime& m_runtime;
    PointerGesture m_gesture;
    DisplayOptions m_display;
    bool m_invalid = false;
    bool m_ctrlSkipping = false;
    bool m_skipBefore = false;
};

} // namespace tovrin
