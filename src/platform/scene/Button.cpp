#include "platform/scene/Button.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tovrin {

void Button::setInteractable(bool on)
{
    if (m_interactable == on)
        return;
    m_interactable = on;
    markChanged();
}

bool Button::click()
{
    if (!m_interactable || !gameObject() || !gameObject()->activeInHierarchy()
        || gameObject()->pendingDestroy())
        return false;
    // The hook first: a handler may destroy the scene the button lives in.
    if (auto* s = scene())
        s->buttonClicked();
    onClick.Invoke();
    return true;
}

std::unique_ptr<Component> Button::clone() const
{
    auto copy = std::make_unique<Button>();
    copy->m_interactable = m_interactable;
    copy->m_tab = m_tab;
    copy->m_cancel = m_cancel;
    return copy;
}

} // namespace tovrin
