#pragma once
// Logs in a PostgreSQL table, for several servers that share one database. A
// few libpq connections, each used by one caller at a time, so that several
// writers commit side by side; a broken connection is re-opened on its next
// use. The connection string is never put into a message: errors name the store
// by its masked form.
//
// A batch is written with COPY (one transaction; two round trips). Multi-row
// INSERTs sent in libpq's pipeline mode take one round trip, but the database
// parses them far more slowly: COPY measured about twice as fast from 32 rows
// a batch up (bench/postgres_batch.cpp), so they are kept for that comparison.

#include "backend/LogStore.h"

#include <condition_variable>
#include <mutex>

struct pg_conn;

namespace tovrin {

enum class PostgresWrite { Copy, PipelinedInsert };

class PostgresLogStore final : public LogStore {
public:
    ~PostgresLogStore() override;
    static std::unique_ptr<PostgresLogStore> open(
        const std::string& connection, std::string& error, int connections = 1);

    StoreResult append(const std::vector<LogRecord>& records) override;
    std::int64_t count(std::string& error) override;
    std::vector<LogRecord> newest(std::size_t limit, std::string& error) override;
    std::string name() const override { return "postgresql " + m_maskedConnection; }
    void setWriteMethod(PostgresWrite method) { m_method = method; }

private:
    class Lease;
    PostgresLogStore() = default;
    bool ensureConnected(pg_conn*& conn, std::string& error);
    std::string lastError(pg_conn* conn) const;
    // Each returns the empty text or why the batch was not stored.
    std::string insertPipelined(pg_conn* conn, const std::vector<LogRecord>& records);
    std::string copyIn(pg_conn* conn, const std::vector<LogRecord>& records);

    std::mutex m_poolMutex;
    std::condition_variable m_poolFree;
    std::vector<pg_conn*> m_conns;
    std::vector<std::size_t> m_idle; // indexes into m_conns
    PostgresWrite m_method = PostgresWrite::Copy;
    std::string m_connection;
    std::string m_maskedConnection;
    std::string m_password; // only to scrub it from libpq's messages
};

} // namespace tovrin
