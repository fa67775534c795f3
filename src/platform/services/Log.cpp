/*
 * Passes each message to standard error, the recording and the hooks, in that order, and ties the
 * life of a hook to its handle. addHook() gives the hook an id, the handle carries that id with a
 * plain pointer to the log, and reset() uses both to remove the hook. The log must therefore
 * outlive its active handles.
 */
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>

namespace tovrin {

std::string_view logKindName(LogKind kind)
{
    switch (kind) {
    case LogKind::Log:
        return "Log";
    case LogKind::Warning:
        return "Warning";
    case LogKind::Error:
        return "Error";
    case LogKind::Exception:
        return "Exception";
    case LogKind::Assert:
        return "Assert";
    }
    return "Log";
}

LogHookHandle::LogHookHandle(LogHookHandle&& other) noexcept
    : m_log(other.m_log)
    , m_id(other.m_id)
{
    // Leaves the source inactive, so its destructor does not remove the hook that this handle now
    // owns.
    other.m_log = nullptr;
}

LogHookHandle& LogHookHandle::operator=(LogHookHandle&& other) noexcept
{
    if (this != &other) {
        // Removes the hook held so far; overwriting its id first would leave it registered with no
        // handle.
        reset();
        m_log = other.m_log;
        m_id = other.m_id;
        other.m_log = nullptr;
    }
    return *this;
}

void LogHookHandle::reset()
{
    if (m_log)
        m_log->removeHook(m_id);
    m_log = nullptr;
}

void Log::write(LogKind kind, std::string text, std::string stackTrace)
{
    LogMessage message { std::move(text), std::move(stackTrace), kind };
    if (m_echo)
        std::fprintf(stderr, "[%s] %s\n", std::string(logKindName(kind)).c_str(), message.text.c_str());
    if (m_recording)
        m_recorded.push_back(message);
    // Hooks may add or remove hooks while they run; walk a snapshot of the ids.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_hooks.size());
    for (auto& entry : m_hooks)
        ids.push_back(entry.id);
    for (auto id : ids) {
        // Looked up again because an earlier hook may have changed m_hooks. With ids 1, 2 and 3,
        // if hook 1 removes 2, then 2 is skipped and 3 is still called; a hook added meanwhile
        // first hears the next message.
        auto it = std::find_if(m_hooks.begin(), m_hooks.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_hooks.end())
            continue;
        Hook hook = it->hook; // a copy: the hook may remove itself
        hook(message);
    }
}

LogHookHandle Log::addHook(Hook hook)
{
    auto id = m_nextId++;
    m_hooks.push_back({ id, std::move(hook) });
    return LogHookHandle(this, id);
}

void Log::removeHook(std::uint64_t id)
{
    std::erase_if(m_hooks, [id](const Entry& e) { return e.id == id; });
}

bool Log::recordedContains(std::string_view needle) const
{
    return std::any_of(m_recorded.begin(), m_recorded.end(),
        [&](const LogMessage& m) { return m.text.find(needle) != std::string::npos; });
}

} // namespace tovrin
