/*
 * Answers from a set filled from the save at construction; newly read ids also wait in a queue for
 * flush().
 */
#include "platform/scenario/SaveReadPages.h"

#include "platform/params/SaveStore.h"

namespace tovrin {

SaveReadPages::SaveReadPages(SaveStore& save)
    : m_save(save)
{
    for (auto& id : save.readPageIds())
        m_read.insert(id);
}

bool SaveReadPages::isRead(std::string_view pageId) const
{
    return m_read.find(pageId) != m_read.end();
}

void SaveReadPages::markRead(std::string_view pageId)
{
    // Only an id new to the set is queued.
    if (m_read.insert(std::string(pageId)).second)
        m_pending.emplace_back(pageId);
}

void SaveReadPages::flush()
{
    if (!m_pending.empty() && m_save.addReadPages(m_pending))
        m_pending.clear();
}

} // namespace tovrin
