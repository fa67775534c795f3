#pragma once
// A real GameServer on a free loopback port with its SQLite file and data folder
// in a fresh temporary folder, and a real HTTP client to talk to it.

#include "backend/GameServer.h"
#include "backend/LogStore.h"
#include "platform/services/CurlHttp.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace tovrin::test {

// Settings for a test server: free port, no rate limit, short batching delay.
inline ServerSettings testSettings(const TempFolder& folder)
{
    ServerSettings settings;
    settings.port = 0;
    settings.workerThreads = 8;
    settings.minimumAppVersion = "2";
    settings.dataVersion = "7";
    settings.rateLimitPerSecond = 0;
    settings.sqlitePath = folder.path() / "logs.sqlite";
    settings.batchDelay = std::chrono::milliseconds(5);
    settings.keepAliveTimeoutSeconds = 1;
    return settings;
}

class RunningServer {
public:
    explicit RunningServer(ServerSettings settings)
        : m_server(std::make_unique<GameServer>(
            std::move(settings), [this](const std::string& m) { m_messages += m + "\n"; }))
    {
        std::string error = m_server->start();
        EXPECT_EQ(error, "");
    }
    GameServer& operator*() { return *m_server; }
    GameServer* operator->() { return m_server.get(); }
    std::string url(const std::string& path) const { return m_server->baseUrl() + path; }
    const std::string& messages() const { return m_messages; }

private:
    std::string m_messages;
    std::unique_ptr<GameServer> m_server;
};

inline HttpResult postForm(
    CurlHttp& http, const std::string& url, std::initializer_list<std::pair<std::string, std::string>> fields)
{
    FormPost form;
    for (const auto& [key, value] : fields) {
        form.add(key, value);
    }
    form.add("URL", url);
    return http.post(form);
}

inline std::int64_t storedCount(GameServer& server)
{
    std::string error;
    auto count = server.store()->count(error);
    EXPECT_EQ(error, "");
    return count;
}

} // namespace tovrin::test
