#pragma once
// The memory of pages the player has read, kept across runs, so that skip mode
// can be limited to pages read before. A page is identified by the stable id
// the parser gives it ("<label>#<n>": the n-th page after its label). The
// scenario engine asks and marks; the save file provides a persistent
// implementation, MemoryReadPages is the one used without a save and in tests.

#include <string_view>

namespace tovrin {

class ReadPages {
public:
    virtual ~ReadPages() = default;
    virtual bool isRead(std::string_view pageId) const = 0;
    virtual void markRead(std::string_view pageId) = 0;
};

} // namespace tovrin
