/*
 * Stores log records in an SQLite table and splits making them durable into two steps. A batch is
 * first committed in one transaction under the connection's mutex; the WAL file is then synced
 * through a separate descriptor under a mutex of its own, so the next batch can be committed
 * meanwhile. append() runs both steps in turn; a caller that wants them to overlap calls them
 * itself, commit first. Readers share the connection and its mutex with the writer.
 */
#include "backend/SqliteLogStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrin {

namespace {

// Finalises a statement however the function leaves.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Asks for the text before its size, as the size is that of the form the column was last converted
// to. Passing the size keeps text with a NUL byte inside whole; a NULL column becomes the empty
// string.
std::string columnText(sqlite3_stmt* statement, int column)
{
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

} // namespace

SqliteLogStore::~SqliteLogStore()
{
    if (m_wal >= 0) {
        ::close(m_wal);
    }
    sqlite3_close(m_db);
}

// The message is that of the latest call on the connection, so take it before any other call, a
// ROLLBACK included.
std::string SqliteLogStore::lastError() const
{
    return name() + ": " + sqlite3_errmsg(m_db);
}

std::unique_ptr<SqliteLogStore> SqliteLogStore::open(
    const std::filesystem::path& path, std::string& error, bool syncEachCommit)
{
    // Owned from the start, so each early return closes the connection through the destructor;
    // SQLite usually hands out a handle even when opening fails. The path is set first because the
    // error texts contain it.
    std::unique_ptr<SqliteLogStore> store(new SqliteLogStore());
    store->m_path = path;
    store->m_syncApart = syncEachCommit;
    if (sqlite3_open_v2(path.c_str(), &store->m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        error = store->lastError();
        return nullptr;
    }
    // A lock held by another connection is waited for up to 5 seconds before a call fails as busy.
    sqlite3_busy_timeout(store->m_db, 5000);
    // NORMAL in both modes: synced, syncCommitted() adds what FULL would.
    std::string setup = std::string("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;")
        + "CREATE TABLE IF NOT EXISTS logs ("
          " id INTEGER PRIMARY KEY,"
          " received_at TEXT NOT NULL,"
          " address TEXT NOT NULL,"
          " message TEXT NOT NULL,"
          " truncated INTEGER NOT NULL DEFAULT 0);";
    char* message = nullptr;
    if (sqlite3_exec(store->m_db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = store->name() + ": " + (message ? message : "setup failed");
        sqlite3_free(message);
        return nullptr;
    }
    return store;
}

// An error does not prove that the rows are absent: when the commit works and the sync fails, they
// are already in the table, and appending the same batch again would insert them twice under new
// ids.
StoreResult SqliteLogStore::append(const std::vector<LogRecord>& records)
{
    StoreResult result = commitUnsynced(records);
    if (result.ok() && m_syncApart) {
        result = syncCommitted();
    }
    return result;
}

StoreResult SqliteLogStore::syncCommitted()
{
    if (!m_syncApart) {
        return {};
    }
    std::lock_guard lock(m_walMutex);
    std::string walPath = m_path.string() + "-wal";
    // The WAL file is replaced only when every connection has closed, which
    // this one has not; a file of another inode is opened anew all the same.
    struct stat named { };
    struct stat held { };
    // A held descriptor is kept only if the path still names the same inode on the same device.
    // Otherwise it is closed and set to -1, which makes the next block open the file again.
    if (m_wal >= 0
        && (::stat(walPath.c_str(), &named) != 0 || ::fstat(m_wal, &held) != 0 || named.st_ino != held.st_ino
            || named.st_dev != held.st_dev)) {
        ::close(m_wal);
        m_wal = -1;
    }
    if (m_wal < 0) {
        m_wal = ::open(walPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_wal < 0) {
            return { name() + ": cannot open its WAL file to sync it: " + std::strerror(errno) };
        }
        // The file's name in its folder must be on the disk as well.
        std::filesystem::path folder = m_path.parent_path().empty() ? "." : m_path.parent_path();
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    // Flushes the whole file, so one call covers each commit written to it before, not just the
    // latest batch.
    if (::fdatasync(m_wal) != 0) {
        return { name() + ": cannot sync its WAL file: " + std::strerror(errno) };
    }
    return {};
}

// All or nothing: a failure at any record rolls back the whole batch. An empty batch commits an
// empty transaction and succeeds.
StoreResult SqliteLogStore::commitUnsynced(const std::vector<LogRecord>& records)
{
    std::lock_guard lock(m_mutex);
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before any row is
    // inserted.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return { lastError() };
    }
    Statement insert;
    if (sqlite3_prepare_v2(m_db,
            "INSERT INTO logs (received_at, address, message, truncated) VALUES (?1, ?2, ?3, ?4)", -1,
            &insert.handle, nullptr)
        != SQLITE_OK) {
        StoreResult result { lastError() };
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    for (const LogRecord& record : records) {
        // SQLITE_STATIC makes SQLite use the record's own bytes without a copy. That holds because
        // `records` outlives the statement, which is finalised on return.
        sqlite3_bind_text(insert.handle, 1, record.receivedAt.data(),
            static_cast<int>(record.receivedAt.size()), SQLITE_STATIC);
        sqlite3_bind_text(
            insert.handle, 2, record.address.data(), static_cast<int>(record.address.size()), SQLITE_STATIC);
        sqlite3_bind_text(
            insert.handle, 3, record.message.data(), static_cast<int>(record.message.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert.handle, 4, record.truncated ? 1 : 0);
        if (sqlite3_step(insert.handle) != SQLITE_DONE) {
            StoreResult result { lastError() };
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
        // A stepped statement must be reset before new values can be bound to it for the next
        // record.
        sqlite3_reset(insert.handle);
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        StoreResult result { lastError() };
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    return {};
}

std::int64_t SqliteLogStore::count(std::string& error)
{
    std::lock_guard lock(m_mutex);
    Statement query;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM logs", -1, &query.handle, nullptr) != SQLITE_OK
        || sqlite3_step(query.handle) != SQLITE_ROW) {
        error = lastError();
        return -1;
    }
    return sqlite3_column_int64(query.handle, 0);
}

// The inner query picks the highest ids and the outer one puts them back in ascending order: with
// ids 1 to 5 and a limit of 2 it picks 5 and 4 and returns 4, 5. If reading fails part-way,
// `error` is set and the rows read so far are still returned.
std::vector<LogRecord> SqliteLogStore::newest(std::size_t limit, std::string& error)
{
    std::lock_guard lock(m_mutex);
    std::vector<LogRecord> records;
    Statement query;
    if (sqlite3_prepare_v2(m_db,
            "SELECT id, received_at, address, message, truncated FROM"
            " (SELECT * FROM logs ORDER BY id DESC LIMIT ?1) ORDER BY id",
            -1, &query.handle, nullptr)
        != SQLITE_OK) {
        error = lastError();
        return records;
    }
    sqlite3_bind_int64(query.handle, 1, static_cast<sqlite3_int64>(limit));
    int step;
    while ((step = sqlite3_step(query.handle)) == SQLITE_ROW) {
        LogRecord record;
        record.id = sqlite3_column_int64(query.handle, 0);
        record.receivedAt = columnText(query.handle, 1);
        record.address = columnText(query.handle, 2);
        record.message = columnText(query.handle, 3);
        record.truncated = sqlite3_column_int(query.handle, 4) != 0;
        records.push_back(std::move(record));
    }
    if (step != SQLITE_DONE) {
        error = lastError();
    }
    return records;
}

} // namespace tovrin
