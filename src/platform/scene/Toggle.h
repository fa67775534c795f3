#pragma once
// An on/off switch. Setting `isOn` to a new value calls the value-changed
// listeners with it; a tap flips it.

#include "platform/scene/Component.h"
#include "platform/scene/Listeners.h"

namespace tovrin {

class Toggle final : public Component {
public:
    Listeners<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on);
    // A tap: flips the switch when interactable and active.
    bool click();

    std::unique_ptr<Component> clone() const override;

private:
    bool m_isOn = false;
    bool m_interactable = true;
};

} // namespace tovrin
