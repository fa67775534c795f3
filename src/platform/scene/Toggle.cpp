/*
 * Holds an on/off state in which a tap takes the same path as setIsOn(), so listeners hear both
 * alike.
 */
#include "platform/scene/Toggle.h"

#include "platform/scene/SceneObject.h"

namespace tovrin {

void Toggle::setIsOn(bool on)
{
    // Ends here for an equal value, so a listener that sets the same value again cannot loop.
    if (m_isOn == on)
        return;
    m_isOn = on;
    markChanged();
    onValueChanged.Invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on)
{
    m_isOn = on;
    markChanged();
}

void Toggle::setInteractable(bool on)
{
    m_interactable = on;
    markChanged();
}

bool Toggle::click()
{
    if (!m_interactable || !gameObject() || !gameObject()->activeInHierarchy())
        return false;
    setIsOn(!m_isOn);
    return true;
}

std::unique_ptr<Component> Toggle::clone() const
{
    // The copy starts without the original's listeners.
    auto copy = std::make_unique<Toggle>();
    copy->m_isOn = m_isOn;
    copy->m_interactable = m_interactable;
    return copy;
}

} // namespace tovrin
