#pragma once
// A one-line text input. `text` is what the field holds (committed text);
// while the platform's input method composes, `composition` holds the text
// being typed, drawn inside the field but not yet part of `text`. The
// placeholder text element is shown while the field is empty.
//
// Editing: a tap focuses the field (beginEdit) and the scene then knows it as
// the one field being edited; a front-end takes text input exactly while the
// scene has one (see TextInputTracker). An edit ends in one of three ways,
// and every one takes the focus and the caret away:
//   Submit     Enter: the composition, if any, is committed, then onEndEdit.
//   Cancel     Escape: the composition is dropped, then onEndEdit.
//   FocusLost  a tap elsewhere, another field taking the focus, or the field
//              leaving the screen (deactivated, destroyed): the composition
//              is committed, as desktop programs do, then onEndEdit.

#include "platform/scene/Component.h"
#include "platform/scene/Listeners.h"

#include <string>

namespace tovrin {

class Text;

enum class EditEnd { Submit, Cancel, FocusLost };

class InputField final : public Component {
public:
    ~InputField() override;

    Listeners<std::string> onValueChanged;
    Listeners<std::string> onEndEdit;

    const std::string& text() const { return m_text; }
    // Sets the committed text and notifies onValueChanged.
    void setText(std::string text);
    const std::string& composition() const { return m_composition; }
    // The input method's text being composed (replaces the previous one).
    void setComposition(std::string text);
    // Text the input method committed: appended to the text, and the
    // composition it replaces is cleared.
    void commitText(const std::string& text);
    // Backspace outside a composition: removes the last character of the text
    // (inside a composition the input method handles it).
    void deleteBackward();

    // Starts editing: the field takes the focus, ending any other field's edit.
    void beginEdit();
    // Ends editing (no effect when the field is not being edited).
    void endEdit(EditEnd how);
    bool focused() const { return m_focused; }
    // true: beginEdit(); false: endEdit(EditEnd::FocusLost).
    void setFocused(bool on);

    Text* placeholder() const { return m_placeholder; }
    void setPlaceholder(Text* placeholder) { m_placeholder = placeholder; }
    // Text element that shows the field's text (the front-ends draw through it).
    Text* textComponent() const { return m_textComponent; }
    void setTextComponent(Text* text) { m_textComponent = text; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }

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
