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

namespace {
// How far the pointer moves before a press becomes a drag, in layout units.
constexpr float kDragThreshold = 24;
} // namespace

WebInput::WebInput(Runtime& runtime)
    : m_runtime(runtime)
{ }

Scene& WebInput::scene()
{
    return m_runtime.scene();
}

bool WebInput::takeInvalid()
{
    bool invalid = m_invalid;
    m_invalid = false;
    return invalid;
}

void WebInput::pointerDown(Vec2 point)
{
    HitResult hit = HitTest::at(scene(), point);
    m_down = true;
    m_dragging = false;
    m_downPoint = m_lastPoint = point;
    m_downTarget = hit.target ? hit.target->path() : std::string();
    m_downOnScroll = hit.scroll != nullptr;
    m_downOnSlider = hit.slider != nullptr;
    m_display.pressedPath = (hit.button || hit.toggle) ? m_downTarget : std::string();
    m_invalid = true;
    if (m_downOnSlider)
        pointerMove(point);
}

void WebInput::pointerMove(Vec2 point)
{
    if (!m_down)
        return;
    float dx = point.x - m_downPoint.x, dy = point.y - m_downPoint.y;
    if (m_downOnSlider) {
        Vec2 at = m_downPoint;
        scene().post([this, at, point] {
            HitResult hit = HitTest::at(scene(), at);
            if (!hit.slider)
                return;
            Rect r = hit.target->worldRect();
            float t = r.width > 0 ? std::clamp((point.x - r.left()) / r.width, 0.0f, 1.0f) : 0;
            hit.slider->setValue(
                hit.slider->minValue() + t * (hit.slider->maxValue() - hit.slider->minValue()));
        });
        return;
    }
    if (!m_dragging && m_downOnScroll && std::hypot(dx, dy) > kDragThreshold) {
        // The press becomes a drag of the list: no tap when it ends.
        m_dragging = true;
        m_display.pressedPath.clear();
        m_invalid = true;
    }
    if (m_dragging) {
        float move = point.y - m_lastPoint.y;
        Vec2 at = m_downPoint;
        scene().post([this, at, move] {
            if (auto* scroll = HitTest::at(scene(), at).scroll)
                scroll->scrollBy(move);
        });
    } else if (!m_downTarget.empty()) {
        // Drawn pressed only while the pointer stays on what it pressed.
        HitResult hit = HitTest::at(scene(), point);
        bool over = hit.target && hit.target->path() == m_downTarget;
        std::string pressed = over && (hit.button || hit.toggle) ? m_downTarget : std::string();
        if (pressed != m_display.pressedPath) {
            m_display.pressedPath = pressed;
            m_invalid = true;
        }
    }
    m_lastPoint = point;
}

void WebInput::pointerUp(Vec2 point)
{
    if (!m_down)
        return;
    m_down = false;
    if (!m_display.pressedPath.empty()) {
        m_display.pressedPath.clear();
        m_invalid = true;
    }
    if (m_dragging || m_downOnSlider)
        return;
    HitResult hit = HitTest::at(scene(), point);
    std::string target = hit.target ? hit.target->path() : std::string();
    if (target != m_downTarget)
        return;
    scene().post([this, point] { HitTest::tap(scene(), point); });
}

void WebInput::pointerCancel()
{
    m_down = false;
    m_dragging = false;
    if (!m_display.pressedPath.empty()) {
        m_display.pressedPath.clear();
        m_invalid = true;
    }
}

void WebInput::wheel(Vec2 point, float delta)
{
    scene().post([this, point, delta] {
        if (auto* scroll = HitTest::at(scene(), point).scroll)
            scroll->scrollBy(delta);
    });
}

void WebInput::key(std::string_view name, bool down, bool repeat)
{
    ScenarioEngine& scenario = m_runtime.scenario();
    if (name == "Control") {
        if (down && !repeat && !m_ctrlSkipping && !scenario.IsScenarioEnded()) {
            m_ctrlSkipping = true;
            m_skipBefore = scenario.skipMode();
            scene().post([&scenario] { scenario.SetSkipMode(true); });
        } else if (!down && m_ctrlSkipping) {
            m_ctrlSkipping = false;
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
        if (auto* field = HitTest::focusedField(scene()))
            field->endEdit(EditEnd::FocusLost);
    });
}

} // namespace tovrin
