/*
 * Keeps a clamped value and tells listeners only when it really changes.
 */
#include "platform/scene/Scrollbar.h"

#include <algorithm>

namespace tovrin {

void Scrollbar::setValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == m_value)
        return;
    m_value = value;
    markChanged();
    onValueChanged.Invoke(value);
}

std::unique_ptr<Component> Scrollbar::clone() const
{
    auto copy = std::make_unique<Scrollbar>();
    // The listeners are not copied, so a clone starts with none.
    copy->m_value = m_value;
    return copy;
}

} // namespace tovrin
