#include "backend/PostgresLogStore.h"

#include "backend/ServerSettings.h"

#include <libpq-fe.h>

namespace tovrin {

namespace {

// Clears a result however the function leaves.
struct Result {
    PGresult* handle = nullptr;
    explicit Result(PGresult* result)
        : handle(result)
    { }
    ~Result() { PQclear(handle); }
    bool is(ExecStatusType status) const { return handle && PQresultStatus(handle) == status; }
};

// Rows per INSERT statement; four parameters each stays far below the protocol's limit.
constexpr std::size_t kRowsPerStatement = 500;

} // namespace

PostgresLogStore::~PostgresLogStore()
{
    PQfinish(m_conn);
}

std::string PostgresLogStore::lastError() const
{
    std::string text = m_conn ? PQerrorMessage(m_conn) : "no connection";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    // libpq may quote a piece of the connection string in a message.
    if (!m_password.empty()) {
        for (auto at = text.find(m_password); at != std::string::npos; at = text.find(m_password, at + 3)) {
            text.replace(at, m_password.size(), "***");
        }
    }
    return name() + ": " + text;
}

bool PostgresLogStore::ensureConnected(std::string& error)
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
        return true;
    }
    if (m_conn) {
        PQreset(m_conn);
    } else {
        m_conn = PQconnectdb(m_connection.c_str());
    }
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        error = lastError();
        return false;
    }
    return true;
}

std::unique_ptr<PostgresLogStore> PostgresLogStore::open(const std::string& connection, std::string& error)
{
    std::unique_ptr<PostgresLogStore> store(new PostgresLogStore());
    store->m_connection = connection;
    store->m_maskedConnection = maskConnectionSecret(connection);
    // Parsed first so that a malformed string, whose error text could quote the
    // password, is reported without libpq's words.
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &parseError);
    if (!options) {
        PQfreemem(parseError);
        error = "postgresql: the connection string is malformed";
        return nullptr;
    }
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val) {
            store->m_password = option->val;
        }
    }
    PQconninfoFree(options);
    if (!store->ensureConnected(error)) {
        return nullptr;
    }
    // Notices (such as "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(
        store->m_conn, [](void*, const char*) {}, nullptr);
    Result created(PQexec(store->m_conn,
        "CREATE TABLE IF NOT EXISTS logs ("
        " id BIGSERIAL PRIMARY KEY,"
        " received_at TIMESTAMPTZ NOT NULL,"
        " address TEXT NOT NULL,"
        " message TEXT NOT NULL,"
        " truncated BOOLEAN NOT NULL DEFAULT FALSE)"));
    if (!created.is(PGRES_COMMAND_OK)) {
        error = store->lastError();
        return nullptr;
    }
    return store;
}

StoreResult PostgresLogStore::append(const std::vector<LogRecord>& records)
{
    std::lock_guard lock(m_mutex);
    std::string error;
    if (!ensureConnected(error)) {
        return { error };
    }
    auto failed = [&]() {
        StoreResult result { lastError() };
        result.rejectedRows = PQstatus(m_conn) == CONNECTION_OK;
        Result rollback(PQexec(m_conn, "ROLLBACK"));
        return result;
    };
    {
        Result begin(PQexec(m_conn, "BEGIN"));
        if (!begin.is(PGRES_COMMAND_OK)) {
            return failed();
        }
    }
    for (std::size_t first = 0; first < records.size(); first += kRowsPerStatement) {
        std::size_t rows = std::min(kRowsPerStatement, records.size() - first);
        std::string sql = "INSERT INTO logs (received_at, address, message, truncated) VALUES ";
        std::vector<const char*> values;
        values.reserve(rows * 4);
        for (std::size_t r = 0; r < rows; ++r) {
            const LogRecord& record = records[first + r];
            std::size_t p = r * 4;
            sql += (r ? ",(" : "(");
            sql += "$" + std::to_string(p + 1) + "::timestamptz,$" + std::to_string(p + 2) + ",$"
                + std::to_string(p + 3) + ",$" + std::to_string(p + 4) + "::boolean)";
            values.push_back(record.receivedAt.c_str());
            values.push_back(record.address.c_str());
            values.push_back(record.message.c_str());
            values.push_back(record.truncated ? "true" : "false");
        }
        Result inserted(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
            values.data(), nullptr, nullptr, 0));
        if (!inserted.is(PGRES_COMMAND_OK)) {
            return failed();
        }
    }
    Result commit(PQexec(m_conn, "COMMIT"));
    if (!commit.is(PGRES_COMMAND_OK)) {
        return failed();
    }
    return {};
}

std::int64_t PostgresLogStore::count(std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (!ensureConnected(error)) {
        return -1;
    }
    Result counted(PQexec(m_conn, "SELECT count(*) FROM logs"));
    if (!counted.is(PGRES_TUPLES_OK) || PQntuples(counted.handle) != 1) {
        error = lastError();
        return -1;
    }
    return std::stoll(PQgetvalue(counted.handle, 0, 0));
}

std::vector<LogRecord> PostgresLogStore::newest(std::size_t limit, std::string& error)
{
    std::lock_guard lock(m_mutex);
    std::vector<LogRecord> records;
    if (!ensureConnected(error)) {
        return records;
    }
    std::string limitText = std::to_string(limit);
    const char* values[] = { limitText.c_str() };
    Result rows(PQexecParams(m_conn,
        "SELECT id, to_char(received_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
        " address, message, truncated FROM"
        " (SELECT * FROM logs ORDER BY id DESC LIMIT $1::bigint) AS newest ORDER BY id",
        1, nullptr, values, nullptr, nullptr, 0));
    if (!rows.is(PGRES_TUPLES_OK)) {
        error = lastError();
        return records;
    }
    for (int r = 0; r < PQntuples(rows.handle); ++r) {
        LogRecord record;
        record.id = std::stoll(PQgetvalue(rows.handle, r, 0));
        record.receivedAt = PQgetvalue(rows.handle, r, 1);
        record.address = PQgetvalue(rows.handle, r, 2);
        record.message = PQgetvalue(rows.handle, r, 3);
        record.truncated = PQgetvalue(rows.handle, r, 4)[0] == 't';
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace tovrin
