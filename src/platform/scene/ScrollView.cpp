/*
 * Scrolls by shifting the content from a remembered resting height, within a limit measured from
 * its children.
 */
#include "platform/scene/ScrollView.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Scrollbar.h"

#include <algorithm>

namespace tovrin {

float ScrollView::maxOffset() const
{
    if (!m_content || !gameObject())
        return 0;
    Rect viewport = gameObject()->worldRect();
    float lowest = viewport.top();
    for (auto& child : m_content->children())
        if (child->activeSelf())
            lowest = std::min(lowest, child->worldRect().bottom() - m_offset); // as if not scrolled
    // Top 300, height 600 and lowest bottom -500 give 200.
    return std::max(0.0f, viewport.top() - lowest - viewport.height);
}

void ScrollView::setOffset(float offset)
{
    if (!m_content)
        return;
    // Read once, before the first move; read later, it would already include an offset.
    if (!m_baseKnown) {
        m_contentBaseY = m_content->localPosition().y;
        m_baseKnown = true;
    }
    offset = std::clamp(offset, 0.0f, maxOffset());
    if (offset == m_offset)
        return;
    // Stored before maxOffset() runs again, which subtracts it from the moved children.
    m_offset = offset;
    m_content->setLocalPosition({ m_content->localPosition().x, m_contentBaseY + offset });
    float max = maxOffset();
    if (m_scrollbar)
        m_scrollbar->setValue(max > 0 ? offset / max : 0);
    markChanged();
}

} // namespace tovrin
