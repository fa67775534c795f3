/*
 * Keeps committed text and the input method's composition apart and shows the two joined in the
 * text component. Changes to the committed text go through setText, which stores, redraws, marks
 * and only then notifies. Focus moves through beginEdit and endEdit, which report to the scene.
 */
#include "platform/scene/InputField.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"

#include <utility>

namespace tovrin {

InputField::~InputField()
{
    if (m_focused)
        if (Scene* s = scene())
            s->editEnded(*this);
}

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
    if (m_composition == text)
        return;
    m_composition = std::move(text);
    refreshTextComponents();
    markChanged();
}

void InputField::commitText(const std::string& text)
{
    m_composition.clear();
    // With nothing to append, setText would return early and leave the cleared composition on
    // screen, so redraw here.
    if (text.empty()) {
        refreshTextComponents();
        markChanged();
        return;
    }
    setText(m_text + text);
}

void InputField::deleteBackward()
{
    if (!m_composition.empty() || m_text.empty())
        return;
    // Back over UTF-8 continuation bytes to the start of the last character.
    size_t end = m_text.size() - 1;
    // For "aé" (61 C3 A9) end starts at 2, steps back over A9 to 1, and "a" remains.
    while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80)
        --end;
    setText(m_text.substr(0, end));
}

void InputField::beginEdit()
{
    if (m_focused)
        return;
    m_focused = true;
    if (Scene* s = scene())
        s->editBegan(*this);
    markChanged();
}

void InputField::endEdit(EditEnd how)
{
    if (!m_focused)
        return;
    m_focused = false;
    if (Scene* s = scene())
        s->editEnded(*this);
    // Emptied before setText, whose redraw would otherwise show the composed text twice.
    std::string composed = std::exchange(m_composition, {});
    if (how != EditEnd::Cancel && !composed.empty())
        setText(m_text + composed);
    refreshTextComponents();
    markChanged();
    onEndEdit.Invoke(m_text);
}

void InputField::setFocused(bool on)
{
    if (on)
        beginEdit();
    else
        endEdit(EditEnd::FocusLost);
}

void InputField::refreshTextComponents()
{
    if (m_textComponent)
        m_textComponent->setText(m_text + m_composition);
    if (m_placeholder && m_placeholder->gameObject())
        m_placeholder->gameObject()->SetActive(m_text.empty() && m_composition.empty());
}

// The copy starts unfocused, without composition or listeners, and its text element pointers are
// null until set.
std::unique_ptr<Component> InputField::clone() const
{
    auto copy = std::make_unique<InputField>();
    copy->m_text = m_text;
    copy->m_interactable = m_interactable;
    return copy;
}

} // namespace tovrin
