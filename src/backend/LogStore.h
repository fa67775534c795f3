#pragma once
// Where uploaded logs are kept. The batched writer appends from its own thread;
// the `logs` command and the tests read. Implementations serialise their own
// access, so the writer and a reader may use one store at once. Every statement
// binds its values as parameters.

#include "backend/LogRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovrin {

struct ServerSettings;

struct StoreResult {
    std::string error; // empty on success
    // True when the rows themselves were refused (the connection is fine); the
    // writer then stores the others one by one instead of retrying forever.
    bool rejectedRows = false;
    bool ok() const { return error.empty(); }
};

class LogStore {
public:
    virtual ~LogStore() = default;
    // Stores every record in one transaction: all or none, on the disk when it returns.
    virtual StoreResult append(const std::vector<LogRecord>& records) = 0;
    // A store that can commit apart from syncing to the disk says so; the
    // writer then commits one batch while the previous one is being synced.
    // commitUnsynced() commits (the rows are read back and survive the process
    // being killed, but not yet a power cut); syncCommitted() returns once every
    // transaction committed before the call is on the disk. Several
    // syncCommitted() may run at once, and alongside commitUnsynced().
    virtual bool syncsApart() const { return false; }
    virtual StoreResult commitUnsynced(const std::vector<LogRecord>& records) { return append(records); }
    virtual StoreResult syncCommitted() { return {}; }
    // Number of stored logs, or -1 when the store cannot be read (error says why).
    virtual std::int64_t count(std::string& error) = 0;
    // The newest `limit` logs, oldest first.
    virtual std::vector<LogRecord> newest(std::size_t limit, std::string& error) = 0;
    // A short name for messages ("sqlite /var/lib/x.sqlite"); never holds a secret.
    virtual std::string name() const = 0;
};

struct OpenStoreResult {
    std::unique_ptr<LogStore> store;
    std::string error;
};

// Opens the store the settings name and creates its table if needed.
using LogStoreOpener = OpenStoreResult (*)(const ServerSettings& settings);

// PostgreSQL when a connection string is set, SQLite otherwise. It comes with
// the PostgreSQL store in the library tovrin_postgres_store, which programs
// that may use PostgreSQL link (tovrin-server); the game does not.
OpenStoreResult openLogStore(const ServerSettings& settings);

} // namespace tovrin
