#include "game/server/LogWriter.h"

#include "game/server/ServerForm.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void LogWriter::registerType(BehaviourRegistry& registry)
{
    registry.define<LogWriter>("LogWriter");
}

void LogWriter::onFirstStart()
{
    if (auto* log = services().log)
        m_hook = log->addHook(
            [this](const LogMessage& message) { StartLog(message.text, message.stackTrace, message.kind); });
}

void LogWriter::StartLog(const std::string& log, const std::string& stackTrace, LogKind logType)
{
    FormPost map;
    map.add("log", log);
    if (m_posting) {
        if (m_postingWaiting || m_waiting.size() >= kMaxWaiting)
            ++m_dropped;
        else
            m_waiting.push_back(std::move(map));
        return;
    }
    m_posting = true;
    OnSend(std::move(map));
    m_postingWaiting = true;
    while (!m_waiting.empty()) {
        FormPost next = std::move(m_waiting.front());
        m_waiting.pop_front();
        OnSend(std::move(next));
    }
    m_postingWaiting = false;
    m_posting = false;
}

std::string LogWriter::OnSend(FormPost map)
{
    return ServerForm::post(services(), std::move(map), URL).value_or(std::string());
}

} // namespace tovrin::game
