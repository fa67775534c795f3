#pragma once
// A scroll bar: `value` 0 (top) to 1 (bottom) of the scroll view it belongs to.

#include "platform/scene/Component.h"
#include "platform/scene/Listeners.h"

namespace tovrin {

class Scrollbar final : public Component {
public:
    Listeners<float> onValueChanged;

    float value() const { return m_value; }
    void setValue(float value);

    std::unique_ptr<Component> clone() const override;

private:
    float m_value = 0;
};

} // namespace tovrin
