#pragma once
// The pages read in the scenario player, kept in the save: known pages are
// loaded when the save opens, newly read ones are written by flush(), which
// the runtime calls once per frame with the parameter commit.

#include "platform/scenario/ReadPages.h"

#include <set>
#include <string>
#include <vector>

namespace tovrin {

class SaveStore;

class SaveReadPages final : public ReadPages {
public:
    explicit SaveReadPages(SaveStore& save);
    bool isRead(std::string_view pageId) const override;
    void markRead(std::string_view pageId) override;
    // Writes the pages read since the last flush; they stay pending on failure.
    void flush();

private:
    SaveStore& m_save;
    std::set<std::string, std::less<>> m_read;
    std::vector<std::string> m_pending;
};

} // namespace tovrin
