#include "platform/scene/View.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace tovrin {

void View::Open()
{
    // Open() on a closing view is a full close and open: the deactivation and
    // activation hooks run, so a screen that resets on activation resets.
    // Only the fade carries on from how far the close had got.
    float shownBefore = 0;
    if (isClosing()) {
        shownBefore = opacity();
        object().SetActive(false);
    }
    if (!object().activeSelf()) {
        object().SetActive(true);
        if (scene() && object().activeInHierarchy()) {
            m_transition = Transition::Opening;
            m_length = scene()->transitionSeconds();
            m_elapsed = shownBefore * m_length;
            scene()->viewTransitionStarted(*this);
        }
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
