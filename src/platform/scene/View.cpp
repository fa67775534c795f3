#include "platform/scene/View.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace tovrin {

void View::Open()
{
    bool wasClosing = isClosing();
    if (wasClosing)
        m_transition = Transition::None;
    if (!object().activeSelf()) {
        object().SetActive(true);
        if (scene() && object().activeInHierarchy()) {
            m_transition = Transition::Opening;
            m_elapsed = 0;
            scene()->viewTransitionStarted(*this);
        }
    } else if (wasClosing && scene()) {
        // Fade back in from where the close had got to.
        m_transition = Transition::Opening;
        m_elapsed = std::max(0.0, m_length - m_elapsed);
        scene()->viewTransitionStarted(*this);
    }
    onOpen();
}

void View::Close()
{
    if (!object().activeSelf() || isClosing())
        return;
    m_transition = Transition::Closing;
    m_elapsed = 0;
    if (scene())
        scene()->viewTransitionStarted(*this);
    else
        object().SetActive(false);
}

float View::opacity() const
{
    if (m_transition == Transition::None || m_length <= 0)
        return 1.0f;
    float t = static_cast<float>(std::clamp(m_elapsed / m_length, 0.0, 1.0));
    return m_transition == Transition::Opening ? t : 1.0f - t;
}

bool View::advanceTransition(double dt, double length)
{
    m_length = length;
    m_elapsed += dt;
    if (m_elapsed + 1e-9 < length)
        return true;
    Transition ended = m_transition;
    m_transition = Transition::None;
    if (ended == Transition::Closing)
        object().SetActive(false);
    return false;
}

} // namespace tovrin
