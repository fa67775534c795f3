/*
 * Turns raw down, move and up points into a pressed look, list drags, slider changes and the
 * answer whether a release was a tap. down() hit-tests once and keeps the target's path and flags,
 * and move() and up() go by those. Slider and scroll changes are posted to the scene, so they
 * happen at the start of its next frame, while the pressed path changes at once and is reported
 * once by takeChanged().
 */
#include "platform/scene/PointerGesture.h"

#include "platform/scene/HitTest.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Slider.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

namespace {
// How far the pointer moves before a press becomes a drag, in layout units.
constexpr float kDragThreshold = 24;

std::string pathOf(const HitResult& hit)
{
    return hit.target ? hit.target->path() : std::string();
}
} // namespace

void PointerGesture::down(Scene& scene, Vec2 point)
{
    HitResult hit = HitTest::at(scene, point);
    m_down = true;
    m_dragging = false;
    m_downPoint = m_lastPoint = point;
    // A path, unlike a pointer, can still be compared after the object is gone.
    m_downTarget = pathOf(hit);
    m_downOnScroll = hit.scroll != nullptr;
    m_downOnSlider = hit.slider != nullptr;
    setPressed((hit.button || hit.toggle) ? m_downTarget : std::string());
    if (m_downOnSlider)
        move(scene, point);
}

void PointerGesture::move(Scene& scene, Vec2 point)
{
    if (!m_down)
        return;
    Scene* target = &scene;
    if (m_downOnSlider) {
        Vec2 at = m_downPoint;
        // The event runs in a later frame, so it tests the first press point again and does
        // nothing if no slider is there by then.
        scene.post([target, at, point] {
            HitResult hit = HitTest::at(*target, at);
            if (!hit.slider)
                return;
            Rect r = hit.target->worldRect();
            // A slider from x 100 to 300, pointed at 150, gives t = 0.25, so a range of 0 to 10
            // yields 2.5. Points beyond an end clamp to it; zero width gives the minimum.
            float t = r.width > 0 ? std::clamp((point.x - r.left()) / r.width, 0.0f, 1.0f) : 0;
            hit.slider->setValue(
                hit.slider->minValue() + t * (hit.slider->maxValue() - hit.slider->minValue()));
        });
        return;
    }
    float dx = point.x - m_downPoint.x, dy = point.y - m_downPoint.y;
    if (!m_dragging && m_downOnScroll && std::hypot(dx, dy) > kDragThreshold) {
        m_dragging = true;
        setPressed({});
    }
    if (m_dragging) {
        // The step since the last move, not since the press, so earlier moves below the threshold
        // are not scrolled afterwards.
        float by = point.y - m_lastPoint.y;
        Vec2 at = m_downPoint;
        scene.post([target, at, by] {
            if (auto* scroll = HitTest::at(*target, at).scroll)
                scroll->scrollBy(by);
        });
    } else if (!m_downTarget.empty()) {
        // Drawn pressed only while the pointer stays on what it pressed.
        HitResult hit = HitTest::at(scene, point);
        bool over = pathOf(hit) == m_downTarget;
        setPressed(over && (hit.button || hit.toggle) ? m_downTarget : std::string());
    }
    m_lastPoint = point;
}

bool PointerGesture::up(Scene& scene, Vec2 point)
{
    if (!m_down)
        return false;
    m_down = false;
    setPressed({});
    if (m_dragging || m_downOnSlider)
        return false;
    return pathOf(HitTest::at(scene, point)) == m_downTarget;
}

void PointerGesture::cancel()
{
    m_down = false;
    m_dragging = false;
    setPressed({});
}

bool PointerGesture::takeChanged()
{
    bool changed = m_changed;
    m_changed = false;
    return changed;
}

void PointerGesture::setPressed(std::string path)
{
    if (path != m_pressedPath) {
        m_pressedPath = std::move(path);
        m_changed = true;
    }
}

} // namespace tovrin
