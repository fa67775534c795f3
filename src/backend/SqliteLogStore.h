#pragma once
// Logs in one SQLite file (WAL journal), the default store. One connection,
// guarded by a mutex: the writer thread appends, readers wait their turn.
//
// Synced (the default), a commit is durable once the WAL file holding it has
// been synced, as SQLite's synchronous=FULL does at every commit. The sync is
// done here instead, apart from the commit: the connection runs with
// synchronous=NORMAL (SQLite still syncs the WAL before each checkpoint, the
// database after it, and the WAL's header when the WAL is reused), and
// syncCommitted() calls fdatasync on the WAL file, so that the writer commits
// the next batch while the previous one is being synced.

#include "backend/LogStore.h"

#include <filesystem>
#include <mutex>

struct sqlite3;

namespace tovrin {

class SqliteLogStore final : public LogStore {
public:
    ~SqliteLogStore() override;
    // Opens (creating if needed) the file and its table; on failure `error` is set and null returned.
    // `syncEachCommit` false: a commit is written to the journal but not synced
    // to the disk (it survives the process being killed, not a power cut).
    static std::unique_ptr<SqliteLogStore> open(
        const std::filesystem::path& path, std::string& error, bool syncEachCommit = true);

    StoreResult append(const std::vector<LogRecord>& records) override;
    bool syncsApart() const override { return m_syncApart; }
    StoreResult commitUnsynced(const std::vector<LogRecord>& records) override;
    StoreResult syncCommitted() override;
    std::int64_t count(std::string& error) override;
    std::vector<LogRecord> newest(std::size_t limit, std::string& error) override;
    std::string name() const override { return "sqlite " + m_path.string(); }

private:
    SqliteLogStore() = default;
    std::string lastError() const;

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    bool m_syncApart = false;
    std::mutex m_walMutex; // guards m_wal, which only syncCommitted() uses
    int m_wal = -1; // the WAL file, opened at the first sync
};

} // namespace tovrin
