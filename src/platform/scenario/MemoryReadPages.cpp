/*
 * Keeps page ids in a set, so marking a page twice changes nothing.
 */
#include "platform/scenario/MemoryReadPages.h"

namespace tovrin {

bool MemoryReadPages::isRead(std::string_view pageId) const
{
    return m_pages.find(pageId) != m_pages.end();
}

void MemoryReadPages::markRead(std::string_view pageId)
{
    m_pages.emplace(pageId);
}

} // namespace tovrin
