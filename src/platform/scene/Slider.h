#pragma once
// A gauge or slider with a value between `minValue` and `maxValue` (0 to 1 by
// default). The header's advert gauge is one; the configuration screen's
// settings are others, moved by dragging when `interactable`.

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Listeners.h"

namespace tovrin {

class Slider final : public Component {
public:
    Listeners<float> onValueChanged;

    float value() const { return m_value; }
    // Clamps to the range; notifies the listeners when the value changed.
    void setValue(float value);
    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    void setRange(float minValue, float maxValue);
    // Where the value stands in the range, 0 to 1.
    float normalizedValue() const;
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on) { m_interactable = on; }
    Color fillColor() const { return m_fill; }
    void setFillColor(Color color);
    // The colour of the gauge's empty part, drawn under the fill; none when
    // its alpha is 0 (the default: the scene draws its own track).
    Color trackColor() const { return m_track; }
    void setTrackColor(Color color);

    std::unique_ptr<Component> clone() const override;

private:
    float m_value = 0;
    float m_min = 0;
    float m_max = 1;
    bool m_interactable = false;
    Color m_fill { 238, 135, 180, 255 };
    Color m_track { 0, 0, 0, 0 };
};

} // namespace tovrin
