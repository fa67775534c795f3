/*
 * Log messages go into a queue through the log hook, and the queue's front is posted until an
 * answer removes it. StartLog, the answer callback and the retry routine all end in sendNext,
 * which alone decides whether a post may go out, so the queue keeps moving without a polling loop.
 */
#include "game/server/LogWriter.h"

#include "game/server/ServerForm.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

#include <algorithm>

namespace tovrin::game {

void LogWriter::registerType(BehaviourRegistry& registry)
{
    registry.define<LogWriter>("LogWriter")
        .needs(&LogWriter::m_log, &LogWriter::m_settings)
        .canUse(&LogWriter::m_http);
}

void LogWriter::onFirstStart()
{
    m_hook = m_log->addHook(
        [this](const LogMessage& message) { StartLog(message.text, message.stackTrace, message.kind); });
}

void LogWriter::StartLog(const std::string& log, const std::string& stackTrace, LogKind logType)
{
    (void)stackTrace;
    (void)logType;
    if (!m_http)
        return;
    if (m_waiting.size() >= kMaxWaiting) {
        ++m_dropped;
        return;
    }
    m_waiting.push_back(log);
    sendNext();
}

void LogWriter::sendNext()
{
    // Calling this while a post is out or a pause runs does nothing; the answer or the end of the
    // pause calls it again.
    if (m_request.active() || m_pausing || m_waiting.empty() || !m_http)
        return;
    FormPost map;
    map.add("log", m_waiting.front());
    map.add(std::string(FormPost::kUrlField), ServerForm::address(m_settings, URL));
    HttpRequest request = HttpRequest::post(map);
    request.logFailure = false;
    m_request = m_http->start(std::move(request), [this](HttpResult result) {
        m_request.release();
        if (result.answered()) {
            // Removed only once answered, so a failed message stays at the front and is retried
            // first.
            m_waiting.pop_front();
            m_retrySeconds = kFirstRetrySeconds;
            sendNext();
            return;
        }
        ++m_failed;
        m_pausing = true;
        StartRoutine(retryLater(m_retrySeconds));
        // The pause just started keeps the old value: 1, 2, 4, 8, 16, 32, then 60, because 64 is
        // capped.
        m_retrySeconds = std::min(m_retrySeconds * 2, kMaxRetrySeconds);
    });
}

Routine LogWriter::retryLater(double seconds)
{
    co_await Seconds { seconds };
    m_pausing = false;
    sendNext();
}

} // namespace tovrin::game
