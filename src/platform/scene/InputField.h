#pragma once
// A one-line text input. `text` is what the field holds (committed text);
// while the platform's input method composes, `composition` holds the text
// being typed, drawn inside the field but not yet part of `text`. The
// placeholder text element is shown while the field is empty.

#include "platform/scene/Component.h"
#include "platform/scene/Listeners.h"

#include <string>

namespace tovrin {

class Text;

class InputField final : public Component {
public:
    Listeners<std::string> onValueChanged;
    Listeners<std::string> onEndEdit;

    const std::string& text() const { return m_text; }
    // Sets the committed text and notifies onValueChanged.
    void setText(std::string text);
    const std::string& composition() const { return m_composition; }
    void setComposition(std::string text);
    // Ends editing: notifies onEndEdit with the text.
    void endEdit();
    Text* placeholder() const { return m_placeholder; }
    void setPlaceholder(Text* placeholder) { m_placeholder = placeholder; }
    // Text element that shows the field's text (the front-ends draw through it).
    Text* textComponent() const { return m_textComponent; }
    void setTextComponent(Text* text) { m_textComponent = text; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    bool focused() const { return m_focused; }
    void setFocused(bool on);

    std::unique_ptr<Component> clone() const override;

private:
    void refreshTextComponents();

    std::string m_text;
    std::string m_composition;
    Text* m_placeholder = nullptr;
    Text* m_textComponent = nullptr;
    bool m_interactable = true;
    bool m_focused = false;
};

} // namespace tovrin
