/*
 * Turns pointer, wheel, key and text input from the page into events posted to the scene. Pointer
 * calls feed the gesture at once, so the pressed look can change before the next frame, while
 * taps, scrolling, keys and text act when their event runs. Those events look up their target or
 * focused field only then, because an earlier event may have changed it.
 */
#include "frontend/web/WebInput.h"

#include "platform/Runtime.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Slider.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

WebInput::WebInput(Runtime& runtime)
    : m_runtime(runtime)
{ }

Scene& WebInput::scene()
{
    return m_runtime.scene();
}

bool WebInput::takeInvalid()
{
    // Reading the flag clears it, so one change asks for one redraw.
    bool invalid = m_invalid;
    m_invalid = false;
    return invalid;
}

void WebInput::pointerDown(Vec2 point)
{
    m_gesture.down(scene(), point);
    takePressedLook();
}

void WebInput::pointerMove(Vec2 point)
{
    m_gesture.move(scene(), point);
    takePressedLook();
}

void WebInput::takePressedLook()
{
    // The path is copied and a redraw asked for just when the gesture reports a change, so moves
    // within the same pressed object cost no drawing.
    if (m_gesture.takeChanged()) {
        m_display.pressedPath = m_gesture.pressedPath();
        m_invalid = true;
    }
}

void WebInput::pointerUp(Vec2 point)
{
    bool tap = m_gesture.up(scene(), point);
    // Done for every release, tap or not, so that the pressed look follows the end of the gesture.
    takePressedLook();
    // The page draws each frame as it runs, so the player saw the current one.
    if (tap)
        HitTest::postTap(scene(), point);
}

void WebInput::pointerCancel()
{
    m_gesture.cancel();
    takePressedLook();
}

void WebInput::wheel(Vec2 point, float delta)
{
    scene().post([this, point, delta] {
        // A point with no scroll view under it leaves the wheel without effect.
        if (auto* scroll = HitTest::at(scene(), point).scroll)
            scroll->scrollBy(delta);
    });
}

void WebInput::key(std::string_view name, bool down, bool repeat)
{
    ScenarioEngine& scenario = m_runtime.scenario();
    if (name == "Control") {
        // Key repeats are ignored while Control is held; otherwise m_skipBefore could be
        // overwritten with the skip mode this press switched on. If skipping was off, the press
        // stores false and posts true, and the release posts false again.
        if (down && !repeat && !m_ctrlSkipping && !scenario.IsScenarioEnded()) {
            m_ctrlSkipping = true;
            m_skipBefore = scenario.skipMode();
            scene().post([&scenario] { scenario.SetSkipMode(true); });
        } else if (!down && m_ctrlSkipping) {
            // The release does not ask whether the scenario has ended, so the earlier mode comes
            // back even if it ended while the key was down.
            m_ctrlSkipping = false;
            // Copied so that the event keeps this value even if another press changes the member
            // before it runs.
            bool before = m_skipBefore;
            scene().post([&scenario, before] { scenario.SetSkipMode(before); });
        }
        return;
    }
    if (!down)
        return;
    // Whether a field is being edited is decided when the event runs, after
    // the taps posted before it (one of which may have focused the field).
    const bool enter = name == "Enter";
    // Repeats are let through here, so holding the key keeps tapping the scenario. In a focused
    // field Space does nothing, and its character arrives through fieldText().
    if (enter || name == " ") {
        scene().post([this, &scenario, enter] {
            if (auto* field = HitTest::focusedField(scene())) {
                if (enter)
                    field->endEdit(EditEnd::Submit);
            } else if (!scenario.IsScenarioEnded()) {
                scenario.tap();
            }
        });
    } else if (name == "Escape" && !repeat) {
        // One press does one thing: while a field is focused, Escape ends the edit and the cancel
        // button is not clicked.
        scene().post([this] {
            if (auto* field = HitTest::focusedField(scene()))
                field->endEdit(EditEnd::Cancel);
            else if (auto* button = HitTest::cancelButton(scene()))
                button->click();
        });
    }
}

void WebInput::fieldText(const std::string& committed, const std::string& composition)
{
    // The strings are captured by value, because the caller's may be gone when the event runs.
    scene().post([this, committed, composition] {
        if (auto* field = HitTest::focusedField(scene())) {
            field->setText(committed);
            field->setComposition(composition);
        }
    });
}

void WebInput::endEdit()
{
    scene().post([this] {
        // If no field is focused by then, the event does nothing.
        if (auto* field = HitTest::focusedField(scene()))
            field->endEdit(EditEnd::FocusLost);
    });
}

} // namespace tovrin
