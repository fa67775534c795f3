#pragma once
// The engine log. Every message of the runtime and the game goes through one
// Log; hooks receive every message (text, stack trace, kind) as it is written.
// The log upload listens here. Hooks are owned by whoever adds them and are
// removed with the returned handle, so a destroyed behaviour is never called.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

enum class LogKind { Log, Warning, Error, Exception, Assert };

std::string_view logKindName(LogKind kind);

struct LogMessage {
    std::string text;
    std::string stackTrace;
    LogKind kind = LogKind::Log;
};

class Log;

// Removes its hook when destroyed or reset. Movable, not copyable.
class LogHookHandle {
public:
    LogHookHandle() = default;
    LogHookHandle(Log* log, std::uint64_t id)
        : m_log(log)
        , m_id(id)
    { }
    LogHookHandle(LogHookHandle&& other) noexcept;
    LogHookHandle& operator=(LogHookHandle&& other) noexcept;
    LogHookHandle(const LogHookHandle&) = delete;
    LogHookHandle& operator=(const LogHookHandle&) = delete;
    ~LogHookHandle() { reset(); }

    void reset();
    bool active() const { return m_log != nullptr; }

private:
    Log* m_log = nullptr;
    std::uint64_t m_id = 0;
};

class Log {
public:
    using Hook = std::function<void(const LogMessage&)>;

    // Writes a message: to standard error when echo is on, then to every hook.
    void write(LogKind kind, std::string text, std::string stackTrace = {});
    void info(std::string text) { write(LogKind::Log, std::move(text)); }
    void warning(std::string text) { write(LogKind::Warning, std::move(text)); }
    void error(std::string text) { write(LogKind::Error, std::move(text)); }

    [[nodiscard]] LogHookHandle addHook(Hook hook);
    void removeHook(std::uint64_t id);

    // Whether messages are echoed to standard error (off in tests and the text front-end).
    void setEcho(bool on) { m_echo = on; }
    // Every message written so far is kept when recording is on (tests read them).
    void setRecording(bool on) { m_recording = on; }
    const std::vector<LogMessage>& recorded() const { return m_recorded; }
    void clearRecorded() { m_recorded.clear(); }
    // True if a recorded message contains the given text.
    bool recordedContains(std::string_view needle) const;

private:
    struct Entry {
        std::uint64_t id;
        Hook hook;
    };
    std::vector<Entry> m_hooks;
    std::uint64_t m_nextId = 1;
    bool m_echo = true;
    bool m_recording = false;
    std::vector<LogMessage> m_recorded;
};

} // namespace tovrin
