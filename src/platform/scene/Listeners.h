#pragma once
// A list of callbacks with the two kinds a scene knows: persistent ones bound
// in the scene file, and ones added in code. RemoveAllListeners() removes only
// the ones added in code, so a screen that re-wires a button for its current
// state keeps the scene's own bindings.

#include <functional>
#include <vector>

namespace tovrin {

template <class... Args> class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    void AddListener(Callback callback) { m_added.push_back(std::move(callback)); }
    void RemoveAllListeners() { m_added.clear(); }
    void addPersistent(Callback callback) { m_persistent.push_back(std::move(callback)); }
    size_t count() const { return m_added.size() + m_persistent.size(); }
    size_t addedCount() const { return m_added.size(); }

    // Calls the persistent callbacks, then the added ones. The lists are copied
    // first: a callback may re-wire the very button that was tapped.
    void Invoke(Args... args) const
    {
        auto persistent = m_persistent;
        auto added = m_added;
        for (auto& c : persistent)
            c(args...);
        for (auto& c : added)
            c(args...);
    }

private:
    std::vector<Callback> m_persistent;
    std::vector<Callback> m_added;
};

} // namespace tovrin
