/*
 * Stores and reads log rows through a small pool of libpq connections. Each public operation takes
 * a Lease, which blocks until a connection is idle, and then calls ensureConnected before it sends
 * anything. append hands the batch to copyIn or insertPipelined and judges a failure by the state
 * of the connection afterwards. The pool mutex guards only the list of idle indexes, not the
 * database work, so callers with different connections run side by side. Error texts go through
 * lastError, which needs the masked string and the password that open sets before connecting.
 */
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
    // PQclear accepts null, so a result that libpq could not allocate needs no special case.
    ~Result() { PQclear(handle); }
    bool is(ExecStatusType status) const { return handle && PQresultStatus(handle) == status; }
};

// Rows per INSERT statement; four parameters each stays far below the protocol's limit.
constexpr std::size_t kRowsPerStatement = 500;

} // namespace

// PQfinish ignores null, which is what a slot holds if its connection was never needed. No lease
// may still be alive here, since it would return its index to a destroyed pool.
PostgresLogStore::~PostgresLogStore()
{
    for (pg_conn* conn : m_conns) {
        PQfinish(conn);
    }
}

// One connection of the pool, for as long as the lease lives.
class PostgresLogStore::Lease {
public:
    explicit Lease(PostgresLogStore& store)
        : m_store(store)
    {
        std::unique_lock lock(store.m_poolMutex);
        // Waits without a time limit, so a thread that already holds a lease must not take
        // another: with one connection it would wait for itself.
        store.m_poolFree.wait(lock, [&] { return !store.m_idle.empty(); });
        // The index returned last is taken first, so under light load the later slots stay
        // unopened.
        m_index = store.m_idle.back();
        store.m_idle.pop_back();
    }
    ~Lease()
    {
        {
            std::lock_guard lock(m_store.m_poolMutex);
            m_store.m_idle.push_back(m_index);
        }
        // Notified after the mutex is released, so the woken thread can take it at once.
        m_store.m_poolFree.notify_one();
    }
    // A reference to the slot, not a copy of the pointer, so that a connection opened by
    // ensureConnected is kept in the pool. It needs no lock: m_conns keeps its size after open,
    // and an index belongs to one lease at a time.
    pg_conn*& conn() { return m_store.m_conns[m_index]; }

private:
    PostgresLogStore& m_store;
    std::size_t m_index;
};

std::string PostgresLogStore::lastError(pg_conn* conn) const
{
    std::string text = conn ? PQerrorMessage(conn) : "no connection";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    // libpq may quote a piece of the connection string in a message.
    if (!m_password.empty()) {
        // The search resumes behind the three asterisks. Otherwise a password that is itself an
        // asterisk would be found in its own mask forever.
        for (auto at = text.find(m_password); at != std::string::npos; at = text.find(m_password, at + 3)) {
            text.replace(at, m_password.size(), "***");
        }
    }
    return name() + ": " + text;
}

bool PostgresLogStore::ensureConnected(pg_conn*& conn, std::string& error)
{
    // PQstatus reports the last known state and sends nothing. A connection that the server has
    // dropped meanwhile passes this test, and the next command fails instead.
    if (conn && PQstatus(conn) == CONNECTION_OK) {
        return true;
    }
    if (conn) {
        // PQreset reconnects inside the same object with the same parameters, so the pointer in
        // the pool stays valid.
        PQreset(conn);
    } else {
        conn = PQconnectdb(m_connection.c_str());
        // Notices (such as "relation already exists, skipping") are not errors.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    }
    // A failed connection stays in its slot: its error text is read from it now, and the next call
    // tries PQreset on it.
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        error = lastError(conn);
        return false;
    }
    return true;
}

std::unique_ptr<PostgresLogStore> PostgresLogStore::open(
    const std::string& connection, std::string& error, int connections)
{
    std::unique_ptr<PostgresLogStore> store(new PostgresLogStore());
    store->m_connection = connection;
    // At least one slot, because a lease on an empty pool would never end its wait.
    store->m_conns.assign(static_cast<std::size_t>(std::max(1, connections)), nullptr);
    // Filled backwards because leases take from the end: three connections give 2, 1, 0, and 0
    // goes out first.
    for (std::size_t i = store->m_conns.size(); i-- > 0;) {
        store->m_idle.push_back(i); // the first connection is leased first
    }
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
    // The array ends with an entry whose keyword is null. An option that is not set has a null
    // value.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val) {
            store->m_password = option->val;
        }
    }
    PQconninfoFree(options);
    // The first connection is opened now, so that a bad string or an
    // unreachable database is a start error; the others when first needed.
    pg_conn*& first = store->m_conns.front();
    // Used without a lease, since no other thread can know the store before open returns.
    if (!store->ensureConnected(first, error)) {
        return nullptr;
    }
    Result created(PQexec(first,
        "CREATE TABLE IF NOT EXISTS logs ("
        " id BIGSERIAL PRIMARY KEY,"
        " received_at TIMESTAMPTZ NOT NULL,"
        " address TEXT NOT NULL,"
        " message TEXT NOT NULL,"
        " truncated BOOLEAN NOT NULL DEFAULT FALSE)"));
    if (!created.is(PGRES_COMMAND_OK)) {
        error = store->lastError(first);
        return nullptr;
    }
    return store;
}

StoreResult PostgresLogStore::append(const std::vector<LogRecord>& records)
{
    Lease lease(*this);
    pg_conn*& conn = lease.conn();
    std::string error;
    // Done before the test for an empty batch, so even an empty append reports a connection that
    // cannot be opened.
    if (!ensureConnected(conn, error)) {
        return { error };
    }
    if (records.empty()) {
        return {};
    }
    error = m_method == PostgresWrite::Copy ? copyIn(conn, records) : insertPipelined(conn, records);
    if (error.empty()) {
        return {};
    }
    StoreResult result { error };
    // If the connection survived the failure, the rows are taken to be the cause. If it did not,
    // the flag stays false and the same batch can be tried again.
    result.rejectedRows = PQstatus(conn) == CONNECTION_OK;
    return result;
}

// Queues the INSERT statements without waiting for answers, ends them with one sync, then reads
// the results in the order sent. The first failure is the one returned, since later statements of
// an aborted pipeline only report that they were skipped.
std::string PostgresLogStore::insertPipelined(pg_conn* conn, const std::vector<LogRecord>& records)
{
    if (PQenterPipelineMode(conn) != 1) {
        return lastError(conn);
    }
    // Everything up to the sync is one implicit transaction: all rows or none.
    std::string sent;
    std::size_t statements = 0;
    // For 1200 records this makes three statements of 500, 500 and 200 rows.
    for (std::size_t first = 0; first < records.size() && sent.empty(); first += kRowsPerStatement) {
        std::size_t rows = std::min(kRowsPerStatement, records.size() - first);
        std::string sql = "INSERT INTO logs (received_at, address, message, truncated) VALUES ";
        std::vector<const char*> values;
        values.reserve(rows * 4);
        for (std::size_t r = 0; r < rows; ++r) {
            const LogRecord& record = records[first + r];
            // Placeholders count on through the statement: row 0 uses $1 to $4 and row 1 uses $5
            // to $8.
            std::size_t p = r * 4;
            sql += (r ? ",(" : "(");
            sql += "$" + std::to_string(p + 1) + "::timestamptz,$" + std::to_string(p + 2) + ",$"
                + std::to_string(p + 3) + ",$" + std::to_string(p + 4) + "::boolean)";
            // These pointers borrow from the records, which must stay unchanged until the send
            // call returns. They are read as C strings, so a NUL byte would end a value early.
            values.push_back(record.receivedAt.c_str());
            values.push_back(record.address.c_str());
            values.push_back(record.message.c_str());
            values.push_back(record.truncated ? "true" : "false");
        }
        if (PQsendQueryParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                nullptr, nullptr, 0)
            != 1) {
            sent = lastError(conn);
        } else {
            ++statements;
        }
    }
    bool synced = PQpipelineSync(conn) == 1;
    if (!synced && sent.empty()) {
        sent = lastError(conn);
    }
    // Every result is read, up to the sync's, so the connection is ready again.
    std::string failure = sent;
    for (std::size_t i = 0; i < statements; ++i) {
        // In pipeline mode a null ends the results of one statement, not of the whole pipeline,
        // hence the outer loop over the statements.
        while (PGresult* raw = PQgetResult(conn)) {
            Result result(raw);
            if (!result.is(PGRES_COMMAND_OK) && failure.empty()) {
                failure = lastError(conn);
            }
        }
    }
    // The sync has a result of its own, which must be read as well. Stopping after two nulls keeps
    // a lost connection from looping forever.
    for (int nulls = 0; synced && nulls < 2;) {
        PGresult* raw = PQgetResult(conn);
        if (!raw) {
            ++nulls; // the end of an aborted statement's results, or a lost connection
            continue;
        }
        Result result(raw);
        if (result.is(PGRES_PIPELINE_SYNC)) {
            break;
        }
        if (PQresultStatus(raw) == PGRES_FATAL_ERROR && failure.empty()) {
            failure = lastError(conn);
        }
        if (PQstatus(conn) != CONNECTION_OK) {
            break;
        }
    }
    // libpq refuses to leave pipeline mode while results are pending, so this comes after the
    // reading.
    PQexitPipelineMode(conn);
    return failure;
}

// Builds the whole batch in memory, sends it as one COPY and then waits for the server's verdict.
// As a single statement, it stores all the rows or none.
std::string PostgresLogStore::copyIn(pg_conn* conn, const std::vector<LogRecord>& records)
{
    // COPY's text format: tab between fields, a line per row, backslash escapes.
    auto field = [](std::string& out, std::string_view text) {
        // Unescaped, a tab inside a message would start a new field and a newline a new row.
        // Doubling the backslash keeps the message's own backslashes from being read as escapes.
        for (char c : text) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
            }
        }
    };
    std::string data;
    for (const LogRecord& record : records) {
        field(data, record.receivedAt);
        data += '\t';
        field(data, record.address);
        data += '\t';
        field(data, record.message);
        data += record.truncated ? "\tt\n" : "\tf\n";
    }
    {
        Result started(PQexec(conn, "COPY logs (received_at, address, message, truncated) FROM STDIN"));
        if (!started.is(PGRES_COPY_IN)) {
            return lastError(conn);
        }
    }
    // The null passed to PQputCopyEnd ends the copy normally; a text there would make the server
    // abandon it.
    if (PQputCopyData(conn, data.data(), static_cast<int>(data.size())) != 1
        || PQputCopyEnd(conn, nullptr) != 1) {
        return lastError(conn);
    }
    std::string failure;
    // A row the server refuses is reported here, not while sending. Reading on to the null also
    // makes the connection ready for its next command.
    while (PGresult* raw = PQgetResult(conn)) {
        Result result(raw);
        if (!result.is(PGRES_COMMAND_OK) && failure.empty()) {
            failure = lastError(conn);
        }
    }
    return failure;
}

std::int64_t PostgresLogStore::count(std::string& error)
{
    Lease lease(*this);
    pg_conn*& conn = lease.conn();
    if (!ensureConnected(conn, error)) {
        return -1;
    }
    Result counted(PQexec(conn, "SELECT count(*) FROM logs"));
    if (!counted.is(PGRES_TUPLES_OK) || PQntuples(counted.handle) != 1) {
        error = lastError(conn);
        return -1;
    }
    return std::stoll(PQgetvalue(counted.handle, 0, 0));
}

// The inner query picks the highest ids and the outer one puts them in ascending order: a limit of
// 3 over ids 1 to 10 gives 8, 9, 10. An empty table also gives an empty list, so only the error
// text tells it from a failure.
std::vector<LogRecord> PostgresLogStore::newest(std::size_t limit, std::string& error)
{
    Lease lease(*this);
    pg_conn*& conn = lease.conn();
    std::vector<LogRecord> records;
    if (!ensureConnected(conn, error)) {
        return records;
    }
    std::string limitText = std::to_string(limit);
    const char* values[] = { limitText.c_str() };
    Result rows(PQexecParams(conn,
        "SELECT id, to_char(received_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
        " address, message, truncated FROM"
        " (SELECT * FROM logs ORDER BY id DESC LIMIT $1::bigint) AS newest ORDER BY id",
        1, nullptr, values, nullptr, nullptr, 0));
    if (!rows.is(PGRES_TUPLES_OK)) {
        error = lastError(conn);
        return records;
    }
    for (int r = 0; r < PQntuples(rows.handle); ++r) {
        LogRecord record;
        record.id = std::stoll(PQgetvalue(rows.handle, r, 0));
        record.receivedAt = PQgetvalue(rows.handle, r, 1);
        record.address = PQgetvalue(rows.handle, r, 2);
        record.message = PQgetvalue(rows.handle, r, 3);
        // PostgreSQL's text form of a boolean is t or f.
        record.truncated = PQgetvalue(rows.handle, r, 4)[0] == 't';
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace tovrin
