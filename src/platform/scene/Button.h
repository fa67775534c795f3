#pragma once
// A tappable button. `onClick` holds its click listeners; a button that is not
// interactable ignores taps and is drawn greyed, except a tab: a tab that is
// not interactable is the one selected, drawn as selected. A cancel button is
// its screen's back or close button: Escape (and a phone's back key) presses it.

#include "platform/scene/Component.h"
#include "platform/scene/Listeners.h"

namespace tovrin {

class Button final : public Component {
public:
    Listeners<> onClick;

    bool interactable() const { return m_interactable; }
    void setInteractable(bool on);
    // A tap: calls the listeners when the button is interactable and active.
    // Returns whether it was taken.
    bool click();
    bool isTab() const { return m_tab; }
    void setTab(bool on) { m_tab = on; }
    // A tab that cannot be tapped because it is the one shown.
    bool selected() const { return m_tab && !m_interactable; }
    bool isCancel() const { return m_cancel; }
    void setCancel(bool on) { m_cancel = on; }

    // Copies keep the look, not the listeners (those belong to the template's screen).
    std::unique_ptr<Component> clone() const override;

private:
    bool m_interactable = true;
    bool m_tab = false;
    bool m_cancel = false;
};

} // namespace tovrin
