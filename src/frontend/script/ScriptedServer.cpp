#include "frontend/script/ScriptedServer.h"

#include <httplib.h>

namespace tovrin {

ScriptedServer::ScriptedServer()
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->Post(
        "/viverivu/verCheck.php", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_checks.push_back(request.body);
            response.set_content(m_answer, "text/plain; charset=utf-8");
        });
    m_server->Post(
        "/viverivu/outPutLog.php", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_logs.push_back(request.get_param_value("log"));
            response.set_content("ok", "text/plain; charset=utf-8");
        });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port > 0)
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

ScriptedServer::~ScriptedServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void ScriptedServer::setVersionAnswer(std::string text)
{
    std::lock_guard lock(m_mutex);
    m_answer = std::move(text);
}

std::vector<std::string> ScriptedServer::logs() const
{
    std::lock_guard lock(m_mutex);
    return m_logs;
}

std::vector<std::string> ScriptedServer::versionChecks() const
{
    std::lock_guard lock(m_mutex);
    return m_checks;
}

} // namespace tovrin
