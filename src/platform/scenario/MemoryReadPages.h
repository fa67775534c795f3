#pragma once
// ReadPages kept in memory only: the default of ScenarioEngine until a save
// attaches its own, and the one tests use.

#include "platform/scenario/ReadPages.h"

#include <set>
#include <string>

namespace tovrin {

class MemoryReadPages final : public ReadPages {
public:
    bool isRead(std::string_view pageId) const override;
    void markRead(std::string_view pageId) override;

    const std::set<std::string, std::less<>>& pages() const { return m_pages; }

private:
    std::set<std::string, std::less<>> m_pages;
};

} // namespace tovrin
