#pragma once
// The test server of play scripts (`server answer "…"`): a small HTTP server
// on a loopback port that answers the version check with a given text, takes
// log uploads and keeps them, and has no data set to download (its manifest
// is 404, so the game goes on with the data it has). Runs on its own thread
// until destroyed.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tovrin {

class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // False when no loopback port could be bound.
    bool running() const { return m_port > 0; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    void setVersionAnswer(std::string text);
    // The "log" fields received so far, and the version checks' fields.
    std::vector<std::string> logs() const;
    std::vector<std::string> versionChecks() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::string m_answer = "ok";
    std::vector<std::string> m_logs;
    std::vector<std::string> m_checks;
};

} // namespace tovrin
