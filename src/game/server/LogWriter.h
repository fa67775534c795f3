#pragma once
// Sends every message written to the engine's log to the game's server, one
// form post per message with the message text in the field "log" (neither the
// stack trace nor the kind is sent; the answer is not used). A scene
// behaviour: it listens from its first start until it is destroyed; the hook
// goes with it, so a reloaded scene's LogWriter never finds the old one still
// posting.
//
// Uploads never hold up a frame or another request: one post is out at a
// time, off the frame thread, and the messages written meanwhile wait in a
// queue of at most kMaxWaiting (later ones are dropped and counted). A post
// that gets no answer is tried again after a pause (kFirstRetrySeconds,
// doubled up to kMaxRetrySeconds) with the messages still waiting behind it.
// The upload's own failures are not written to the log, so a server that
// cannot be reached never makes the upload feed on itself.

#include "platform/scene/Behaviour.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tovrin {
class BehaviourRegistry;
class HttpClient;
class Log;
struct Settings;
} // namespace tovrin

namespace tovrin::game {

class LogWriter : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    static constexpr std::string_view URL = "/viverivu/outPutLog.php";
    static constexpr std::size_t kMaxWaiting = 64;
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kMaxRetrySeconds = 60;

    void StartLog(const std::string& log, const std::string& stackTrace, LogKind logType);

    bool listening() const { return m_hook.active(); }
    // Messages waiting to be posted, including the one out now.
    std::size_t waitingCount() const { return m_waiting.size(); }
    // Messages dropped because the queue was full.
    std::size_t droppedCount() const { return m_dropped; }
    // Posts that got no answer.
    std::size_t failedCount() const { return m_failed; }

protected:
    void onFirstStart() override;

private:
    void sendNext();
    Routine retryLater(double seconds);

    LogHookHandle m_hook;
    std::deque<std::string> m_waiting; // the front one is out while m_request is active
    HttpRequestHandle m_request;
    bool m_pausing = false;
    double m_retrySeconds = kFirstRetrySeconds;
    std::size_t m_dropped = 0;
    std::size_t m_failed = 0;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    HttpClient* m_http = nullptr;
    Settings* m_settings = nullptr;
};

} // namespace tovrin::game
