#pragma once
// Sends every message written to the engine's log to the game's server, one
// form post per message with the message text in the field "log" (neither the
// stack trace nor the kind is sent; the answer is not used; a message that
// gets no answer is lost without a dialog). A scene behaviour: it listens from
// its first start until it is destroyed; the hook goes with it, so a reloaded
// scene's LogWriter never finds the old one still posting.
//
// Posting can itself write to the log (the HTTP client reports a failed
// request). Such a message is not posted from inside the post that caused it:
// it waits and is posted right after; messages written while those are posted
// are dropped, so a failing upload writes at most one round of messages and
// never feeds on itself.

#include "platform/scene/Behaviour.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tovrin {
class BehaviourRegistry;
}

namespace tovrin::game {

class LogWriter : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    static constexpr std::string_view URL = "/viverivu/outPutLog.php";
    // Messages written during a post that wait for it to end; further ones are dropped.
    static constexpr std::size_t kMaxWaiting = 32;

    void StartLog(const std::string& log, const std::string& stackTrace, LogKind logType);
    // The form post; the answer's body, or the empty text after a network failure.
    std::string OnSend(FormPost map);

    bool listening() const { return m_hook.active(); }
    // Messages dropped because they were written while waiting ones were posted.
    std::size_t droppedCount() const { return m_dropped; }

protected:
    void onFirstStart() override;

private:
    LogHookHandle m_hook;
    std::deque<FormPost> m_waiting;
    bool m_posting = false;
    bool m_postingWaiting = false;
    std::size_t m_dropped = 0;
};

} // namespace tovrin::game
