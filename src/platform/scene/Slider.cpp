/*
 * Holds a value inside an adjustable range; setValue() notifies listeners, while setRange() may
 * move the value without doing so.
 */
#include "platform/scene/Slider.h"

#include <algorithm>

namespace tovrin {

void Slider::setValue(float value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return;
    m_value = value;
    markChanged();
    onValueChanged.Invoke(value);
}

void Slider::setRange(float minValue, float maxValue)
{
    m_min = minValue;
    // std::clamp needs an upper bound no lower than its lower one, so setRange(5, 2) becomes 5 to
    // 5.
    m_max = std::max(minValue, maxValue);
    m_value = std::clamp(m_value, m_min, m_max);
    markChanged();
}

float Slider::normalizedValue() const
{
    // An empty range gives 0 instead of dividing by zero.
    return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f;
}

void Slider::setFillColor(Color color)
{
    m_fill = color;
    markChanged();
}

void Slider::setTrackColor(Color color)
{
    m_track = color;
    markChanged();
}

std::unique_ptr<Component> Slider::clone() const
{
    auto copy = std::make_unique<Slider>();
    // Listeners stay behind with the original.
    copy->m_value = m_value;
    copy->m_min = m_min;
    copy->m_max = m_max;
    copy->m_interactable = m_interactable;
    copy->m_track = m_track;
    copy->m_fill = m_fill;
    return copy;
}

} // namespace tovrin
