#pragma once
// The settings of `tovrin-server`, read from a TOML file. The server, the `logs`
// command and the game's embedded server all start from one of these; every field
// has a working default so an empty file (or none) gives a loopback server that
// stores logs in SQLite. Relative paths in the file are taken from the file's folder.

#include "backend/TrustedProxies.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace tovrin {

// When a log upload is answered "ok": after the transaction holding it has
// committed (Durable), or as soon as it is queued in memory (Queued: faster to
// answer, but a crash loses the logs of the last batch delay).
enum class Acknowledge { Durable, Queued };

struct ServerSettings {
    // [server]
    std::string listenAddress = "127.0.0.1";
    int port = 8080; // 0 picks a free port
    int workerThreads = 4; // threads of the event loop; connections do not hold one each
    std::chrono::milliseconds readTimeout { 5000 };
    std::chrono::milliseconds writeTimeout { 5000 };
    int keepAliveTimeoutSeconds = 5;
    int keepAliveMaxRequests = 1000;
    // Load balancers whose X-Forwarded-For names the client (see TrustedProxies).
    TrustedProxies trustedProxies;

    // [versions]
    std::string minimumAppVersion = "2";
    // Empty: the version the data folder declares, or "1" without one. A
    // version named here must match the folder's, or the server does not start.
    std::string dataVersion;

    // [data]: the downloadable data set; empty serves no files and an empty manifest.
    std::filesystem::path dataFolder;

    // [web]: the web build (make web: build-web/site) served at "/"; empty serves none.
    std::filesystem::path webFolder;

    // [limits]
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxLogBytes = 16 * 1024; // a longer log is cut to this size and marked
    double rateLimitPerSecond = 50.0; // per client address; 0 turns the limit off
    double rateLimitBurst = 200.0;
    std::size_t logQueueCapacity = 100000; // logs waiting for the disk; beyond it posts get 503

    // [storage]
    std::filesystem::path sqlitePath = "tovrin-logs.sqlite";
    // SQLite: sync the journal to the disk at each commit (true, "full"), or
    // leave it to the system ("normal": a commit survives the server being
    // killed but not a power cut or a crash of the machine).
    bool sqliteSyncEachCommit = true;
    // A libpq connection string (key=value or URI); when set, logs go to PostgreSQL.
    std::string postgres;
    // PostgreSQL: writer threads, each with its own connection, committing side by side.
    int postgresWriters = 8;
    Acknowledge acknowledge = Acknowledge::Durable;
    // Queued only: longest wait before queued logs are written. A durable writer never waits.
    std::chrono::milliseconds batchDelay { 20 };
    std::size_t batchMax = 2000;

    // The settings as text for the server's start-up message, with the database
    // password masked.
    std::string describe() const;
};

struct SettingsResult {
    ServerSettings settings;
    std::string error; // empty when the file was read; else names the file, line and key
    bool ok() const { return error.empty(); }
};

// Reads a settings file. Unknown keys are errors so that a misspelt limit is not
// silently ignored.
SettingsResult loadServerSettings(const std::filesystem::path& file);
// Parses settings text; `baseFolder` resolves relative paths, `sourceName` names the text in errors.
SettingsResult parseServerSettings(
    std::string_view text, const std::filesystem::path& baseFolder, std::string_view sourceName);

// A connection string with its password replaced by "***", in both the key=value
// form (password=...) and the URI form (postgresql://user:secret@host/db).
std::string maskConnectionSecret(std::string_view connection);

} // namespace tovrin
