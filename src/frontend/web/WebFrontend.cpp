/*
 * Runs the game frame by frame and redraws the canvas when the scene or the input's look has
 * changed since the last drawing. Each tick advances the runtime first, then compares the scene's
 * address and visual version with those last drawn. It also finds tappable points on objects and
 * describes the focused field for the page.
 */
#include "frontend/web/WebFrontend.h"

#include "platform/Runtime.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace tovrin {

WebFrontend::WebFrontend(Runtime& runtime, CanvasSurface& surface)
    : m_runtime(runtime)
    , m_painter(surface)
    , m_input(runtime)
{ }

Scene& WebFrontend::scene()
{
    return m_runtime.scene();
}

bool WebFrontend::tick(double dt)
{
    // Both are noted before the frame, which may replace the scene; the version alone could not
    // tell two scenes apart.
    const Scene* before = &scene();
    std::uint64_t version = scene().visualVersion();
    // After a pause of 3 seconds the game advances by 0.25, and a negative step counts as 0.
    m_runtime.frame(std::clamp(dt, 0.0, 0.25));
    bool busy = &scene() != before || scene().visualVersion() != version || scene().transitionsRunning()
        || scene().hasPendingInput() || m_input.pointerHeld();
    // Reading clears the input's flag, so it is kept in m_invalid until the drawing below.
    if (m_input.takeInvalid())
        m_invalid = true;
    if (m_invalid || &scene() != m_drawnScene || scene().visualVersion() != m_drawnVersion
        || scene().transitionsRunning()) {
        m_drawnScene = &scene();
        m_drawnVersion = scene().visualVersion();
        m_invalid = false;
        ++m_drawCount;
        m_painter.draw(DisplayList::build(scene(), m_input.display()));
    }
    return busy;
}

std::optional<Vec2> WebFrontend::reachablePoint(const Scene& scene, const SceneObject& object)
{
    Rect r = object.worldRect();
    auto reaches = [&](Vec2 p) { return HitTest::at(scene, p).target == &object; };
    Vec2 centre { r.x + r.width / 2, r.y + r.height / 2 };
    if (reaches(centre))
        return centre;
    // Tries 5 by 5 inner points, column by column: on a box 60 wide they lie 10, 20, 30, 40 and 50
    // from its left edge. The edges themselves are not tried.
    constexpr int kSteps = 6;
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; j < kSteps; ++j) {
            Vec2 p { r.x + r.width * i / kSteps, r.y + r.height * j / kSteps };
            if (reaches(p))
                return p;
        }
    return std::nullopt;
}

WebFrontend::FocusedField WebFrontend::focusedField()
{
    FocusedField out;
    if (auto* field = HitTest::focusedField(scene())) {
        out.focused = true;
        out.box = CanvasPainter::toSurface(field->object().worldRect());
        out.text = field->text();
    }
    return out;
}

} // namespace tovrin
