#include "platform/scene/InputField.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"

namespace tovrin {

void InputField::setText(std::string text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    refreshTextComponents();
    markChanged();
    onValueChanged.Invoke(m_text);
}

void InputField::setComposition(std::string text)
{
    m_composition = std::move(text);
    refreshTextComponents();
    markChanged();
}

void InputField::endEdit()
{
    m_composition.clear();
    m_focused = false;
    refreshTextComponents();
    onEndEdit.Invoke(m_text);
}

void InputField::setFocused(bool on)
{
    m_focused = on;
    markChanged();
}

void InputField::refreshTextComponents()
{
    if (m_textComponent)
        m_textComponent->setText(m_text + m_composition);
    if (m_placeholder && m_placeholder->gameObject())
        m_placeholder->gameObject()->SetActive(m_text.empty() && m_composition.empty());
}

std::unique_ptr<Component> InputField::clone() const
{
    auto copy = std::make_unique<InputField>();
    copy->m_text = m_text;
    copy->m_interactable = m_interactable;
    return copy;
}

} // namespace tovrin
