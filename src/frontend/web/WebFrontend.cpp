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

Scene& WebFrontend::scene() { return m_runtime.scene(); }

bool WebFrontend::tick(double dt)
{
    const Scene* before = &scene();
    std::uint64_t version = scene().visualVersion();
    m_runtime.frame(std::clamp(dt, 0.0, 0.25));
    bool busy = &scene() != before || scene().visualVersion() != version || scene().transitionsRunning()
        || scene().hasPendingInput() || m_input.pointerHeld();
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
