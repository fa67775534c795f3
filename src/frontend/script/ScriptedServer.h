#pragma once
// The test server of play scripts (`server answer "…"`): a small HTTP server
// on a loopback port that answers the version check with a given text, takes
// log uploads and keeps their "log" fields, and answers everything else 404
// (so there is no manifest and the game goes on with the data it has). One
// request per connection, answered on its own thread until destroyed.
//
// The web build has no sockets to listen on: there the server only answers
// in-process (`respond`), and `find` gives the live server an address names,
// so the web build's HTTP client hands such requests to it.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    // The "log" fields received so far.
    std::vector<std::string> logs() const;

    // The value of `name` in an application/x-www-form-urlencoded body, decoded.
    static std::string formField(const std::string& body, const std::string& name);

    struct Reply {
        int status = 404;
        std::string body;
    };
    // The answer to one request ("POST", "/viverivu/verCheck.php", its body).
    Reply respond(const std::string& method, const std::string& path, const std::string& body);
    // The live server whose base address `url` starts with, or null.
    static ScriptedServer* find(const std::string& url);

private:
    void run();
    void answer(int client);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_answer = "ok";
    std::vector<std::string> m_logs;
};

} // namespace tovrin
