#pragma once
// Logs in one SQLite file (WAL journal, full sync), the default store. One
// connection, guarded by a mutex: the writer thread appends, readers wait their turn.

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
    std::int64_t count(std::string& error) override;
    std::vector<LogRecord> newest(std::size_t limit, std::string& error) override;
    std::string name() const override { return "sqlite " + m_path.string(); }

private:
    SqliteLogStore() = default;
    std::string lastError() const;

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
};

} // namespace tovrin
