#pragma once
// The game's server: answers the version check and the log upload, serves the
// downloadable data set with its manifest, and reports its health and metrics.
// `tovrin-server` runs one; the game can run one in-process on a loopback port
// (port 0 picks a free one) when no server address is set. Requests are handled
// by HttpListener on a few event-loop threads; logs are stored by a LogBatcher's writer thread,
// so no event-loop thread waits for the disk (a log upload is answered once its
// transaction has committed, or once queued with `storage.acknowledge = "queued"`).
//
//   POST /viverivu/verCheck.php   appVer, assetUtageVer -> "errorSystem" | "errorUtageAsset" | "ok"
//   POST /viverivu/outPutLog.php  log -> "ok" (stored with time and client address)
//                                 | 503 with Retry-After (queue full, store failing)
//   GET  /assets/manifest.json    the data set's files with version, size and SHA-256
//   GET  /assets/files/<path>     one file of the data set
//   GET  /healthz, GET /metrics

#include "backend/HttpListener.h"
#include "backend/LogStore.h"
#include "backend/ServerSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tovrin {

class LogStore;
class LogBatcher;
class ServerMetrics;

class GameServer {
public:
    // Receives the server's own messages (start, store failures); stderr when empty.
    using Reporter = std::function<void(const std::string&)>;

    // `openStore` opens the log store the settings name: openLogStore (SQLite or
    // PostgreSQL, in tovrin_postgres_store), or one of the program's own.
    explicit GameServer(
        ServerSettings settings, Reporter report = {}, LogStoreOpener openStore = openLogStore);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Without a data version in the settings and without one declared by the data folder.
    static constexpr std::string_view kDefaultDataVersion = "1";

    // Opens the store, scans the data folder and starts listening. Returns the
    // empty text on success, else what failed (the server is then not running).
    std::string start();
    // Binds the listening socket now, so that port() and baseUrl() are right on
    // return, and does the rest of start() on a thread of its own: clients that
    // connect meanwhile wait in the socket's backlog. Returns what failed to
    // bind; a later failure goes to the Reporter and closes the socket. The
    // other calls wait for that start to end (port() and baseUrl() do not).
    std::string startInBackground();
    // Fills in the data version the server answers with: the settings' when
    // they name one, else the one the data folder declares, else
    // kDefaultDataVersion. The problem when the settings' differs from the folder's.
    static std::string resolveDataVersion(ServerSettings& settings);
    // Stops accepting, finishes the requests in progress and writes every queued log.
    void stop();
    bool running() const;
    // The port listened on (the chosen one when the settings said 0); 0 before start.
    int port() const;
    // "http://127.0.0.1:PORT" for clients of an embedded server.
    std::string baseUrl() const;

    // Waits until every log accepted so far is in the store.
    void flushLogs();
    LogStore* store();
    const ServerMetrics& metrics() const;
    const ServerSettings& settings() const;

private:
    std::string startNow(BoundSocket bound);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tovrin
