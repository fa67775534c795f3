#pragma once
// Logs in a PostgreSQL table, for several servers that share one database. One
// libpq connection guarded by a mutex; a broken connection is re-opened on the
// next call. The connection string is never put into a message: errors name the
// store by its masked form.

#include "backend/LogStore.h"

#include <mutex>

struct pg_conn;

namespace tovrin {

class PostgresLogStore final : public LogStore {
public:
    ~PostgresLogStore() override;
    static std::unique_ptr<PostgresLogStore> open(const std::string& connection, std::string& error);

    StoreResult append(const std::vector<LogRecord>& records) override;
    std::int64_t count(std::string& error) override;
    std::vector<LogRecord> newest(std::size_t limit, std::string& error) override;
    std::string name() const override { return "postgresql " + m_maskedConnection; }

private:
    PostgresLogStore() = default;
    bool ensureConnected(std::string& error);
    std::string lastError() const;

    std::mutex m_mutex;
    pg_conn* m_conn = nullptr;
    std::string m_connection;
    std::string m_maskedConnection;
    std::string m_password; // only to scrub it from libpq's messages
};

} // namespace tovrin
