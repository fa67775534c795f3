#include "platform/params/SaveStore.h"

#include "platform/services/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <pwd.h>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

// Why synchronous=NORMAL with the WAL journal, and not FULL:
//
// In WAL mode a commit appends the transaction's pages to the -wal file and
// marks the last one as a commit frame; readers trust only frames up to the
// last valid commit frame (each frame carries a checksum). With NORMAL the
// WAL is written with write() at every commit and flushed to the disk only at
// checkpoints. A process that is killed (SIGKILL, a crash, the phone ending
// the app) therefore loses nothing committed: the operating system already
// holds the written pages and puts them on disk later. The frame in progress
// is lost whole, because its commit frame was never written. A power cut or
// an OS crash may additionally roll the save back to the last checkpoint, but
// still only by whole frames: the file is never half-written.
//
// FULL adds an fsync of the WAL to every commit. The game commits in every
// frame in which a parameter changed; on flash storage an fsync takes from one
// to tens of milliseconds, which alone exceeds the frame's budget for saving
// and would make taps stutter. The guarantee asked of the save (a killed
// process loses at most the frame in progress) holds with NORMAL, so NORMAL is
// the default; close() checkpoints, which flushes everything to the disk.
// Full remains available for tools that want the stronger promise.

namespace tovrin {

namespace {

// "TVRN": marks a database as a Tovrin save, so another program's SQLite
// file is recognised as such instead of being read as an empty save.
constexpr int applicationId = 0x5456524E;

constexpr const char* schemaSql = R"sql(
CREATE TABLE params (
    name  TEXT PRIMARY KEY NOT NULL,
    type  TEXT NOT NULL CHECK (type IN ('int', 'bool', 'string')),
    value NOT NULL
) WITHOUT ROWID;
CREATE TABLE meta (
    key   TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL
) WITHOUT ROWID;
)sql";

std::string utcStamp(bool compact)
{
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, compact ? "%Y%m%dT%H%M%SZ" : "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// Result codes that say the file itself is not a usable save (as opposed
// to the disk, the permissions or another process being in the way).
bool fileIsBroken(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT
        || primary == SQLITE_SCHEMA || primary == SQLITE_ERROR || primary == SQLITE_MISMATCH
        || primary == SQLITE_CONSTRAINT;
}

// One statement that gives a single row with one integer (PRAGMA reads).
int queryInt(sqlite3* db, const char* sql, int& code)
{
    sqlite3_stmt* statement = nullptr;
    int value = 0;
    code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return value;
}

std::string queryText(sqlite3* db, const char* sql, int& code)
{
    sqlite3_stmt* statement = nullptr;
    std::string value;
    code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            if (auto* text = sqlite3_column_text(statement, 0))
                value = reinterpret_cast<const char*>(text);
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return value;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix)
{
    auto out = path;
    out += suffix;
    return out;
}

} // namespace

SaveStore::SaveStore(Log& log)
    : m_log(log)
{ }

SaveStore::~SaveStore()
{
    close();
}

std::optional<std::filesystem::path> SaveStore::defaultPath()
{
    // XDG base directories: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute())
            return base / "tovrin" / "save.sqlite";
    }
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env)
        home = env;
    if (home.empty() || !home.is_absolute()) {
        passwd entry {};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty() || !home.is_absolute())
        return std::nullopt;
    return home / ".local" / "share" / "tovrin" / "save.sqlite";
}

std::string SaveStore::lastError() const
{
    if (!m_db)
        return "no database";
    std::string message = sqlite3_errmsg(m_db);
    std::string kind = sqlite3_errstr(sqlite3_extended_errcode(m_db));
    return message == kind ? message : message + " (" + kind + ")";
}

bool SaveStore::exec(const char* sql, std::string& problem)
{
    char* message = nullptr;
    int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK)
        return true;
    problem = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return false;
}

void SaveStore::closeHandles()
{
    for (auto** statement :
        { &m_begin, &m_commit, &m_rollback, &m_upsert, &m_getMeta, &m_setMeta, &m_insertPage }) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool SaveStore::exportTo(const std::filesystem::path& target, std::string& problem) const
{
    if (!m_db) {
        problem = "no save is open";
        return false;
    }
    std::filesystem::path part = target;
    part += ".part";
    std::error_code ec;
    std::filesystem::remove(part, ec);
    // VACUUM INTO copies the database as committed, through this connection
    // (the save's lock stays), into a file of its own.
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(m_db, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        std::string name = part.string();
        sqlite3_bind_text(statement, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        code = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        problem = "cannot write " + target.string() + ": " + lastError();
        std::filesystem::remove(part, ec);
        return false;
    }
    std::filesystem::rename(part, target, ec);
    if (ec) {
        problem = "cannot write " + target.string() + ": " + ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

std::string SaveStore::checkFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return "not a Tovrin save: " + file.string() + " is not a file";
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string problem;
    if (code == SQLITE_OK) {
        int application = queryInt(db, "PRAGMA application_id", code);
        int layout = code == SQLITE_OK ? queryInt(db, "PRAGMA user_version", code) : 0;
        std::string check = code == SQLITE_OK ? queryText(db, "PRAGMA quick_check", code) : std::string();
        if (code != SQLITE_OK)
            problem = "not a Tovrin save: not an SQLite database";
        else if (application != applicationId)
            problem = "not a Tovrin save: an SQLite database of another program";
        else if (layout != schemaVersion)
            problem = "a save of layout " + std::to_string(layout) + ", this game reads layout "
                + std::to_string(schemaVersion);
        else if (check != "ok")
            problem = "the save is damaged: " + check;
    } else {
        problem = "not a Tovrin save: cannot open it as a database";
    }
    sqlite3_close(db);
    return problem;
}

std::string SaveStore::importFrom(
    const std::filesystem::path& source, const std::filesystem::path& savePath, std::filesystem::path& keptAs)
{
    namespace fs = std::filesystem;
    keptAs.clear();
    if (auto problem = checkFile(source); !problem.empty())
        return problem;
    std::error_code ec;
    fs::create_directories(savePath.parent_path(), ec);
    fs::path part = savePath;
    part += ".import";
    fs::remove(part, ec);
    if (!fs::copy_file(source, part, ec) || ec)
        return "cannot copy " + source.string() + ": " + ec.message();
    if (fs::exists(savePath, ec)) {
        // Taking the save's lock shows that no running game has it open, and
        // closing it moves its journal into the file that is kept.
        sqlite3* db = nullptr;
        int code = sqlite3_open_v2(savePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db, 200);
            code = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr);
        }
        if (code != SQLITE_OK && ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)) {
            sqlite3_close(db);
            fs::remove(part, ec);
            return "the save is in use by a running game; close it first";
        }
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(db);
        keptAs = savePath;
        keptAs += ".before-import-" + utcStamp(true);
        fs::rename(savePath, keptAs, ec);
        if (ec) {
            fs::remove(part, ec);
            keptAs.clear();
            return "cannot keep the old save: " + ec.message();
        }
        for (const char* suffix : { "-wal", "-shm" }) {
            fs::path side = savePath;
            side += suffix;
            fs::remove(side, ec);
        }
    }
    fs::rename(part, savePath, ec);
    if (ec)
        return "cannot put the imported save in place: " + ec.message();
    return {};
}

void SaveStore::close()
{
    if (!m_db)
        return;
    // A checkpoint moves the WAL into the main file and flushes it, so a
    // closed save is complete on disk even after a power cut.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    closeHandles();
}

bool SaveStore::createSchema(std::string& problem)
{
    std::string sql = "BEGIN IMMEDIATE;";
    sql += schemaSql;
    sql += "PRAGMA application_id = " + std::to_string(applicationId) + ";";
    sql += "PRAGMA user_version = " + std::to_string(schemaVersion) + ";";
    sql += "INSERT INTO meta (key, value) VALUES ('created_at', '" + utcStamp(false) + "');";
    sql += "COMMIT;";
    if (exec(sql.c_str(), problem))
        return true;
    std::string ignored;
    exec("ROLLBACK;", ignored);
    return false;
}

bool SaveStore::prepare(std::string& problem)
{
    struct Item {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Item items[] = {
        { &m_begin, "BEGIN IMMEDIATE" },
        { &m_commit, "COMMIT" },
        { &m_rollback, "ROLLBACK" },
        { &m_upsert,
            "INSERT INTO params (name, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (name) DO UPDATE SET type = excluded.type, value = excluded.value" },
        { &m_getMeta, "SELECT value FROM meta WHERE key = ?1" },
        { &m_insertPage, "INSERT OR IGNORE INTO read_pages (id) VALUES (?1)" },
        { &m_setMeta,
            "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
            "excluded.value" },
    };
    for (const auto& item : items) {
        if (sqlite3_prepare_v3(m_db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.statement, nullptr)
            != SQLITE_OK) {
            problem = "the tables do not have the save's layout: " + lastError();
            return false;
        }
    }
    return true;
}

bool SaveStore::readValues(std::string& problem)
{
    m_values.clear();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(
            m_db, "SELECT name, type, value FROM params ORDER BY name", -1, &statement, nullptr)
        != SQLITE_OK) {
        problem = "the tables do not have the save's layout: " + lastError();
        return false;
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        auto* nameText = sqlite3_column_text(statement, 0);
        auto* typeText = sqlite3_column_text(statement, 1);
        std::string name = nameText ? reinterpret_cast<const char*>(nameText) : "";
        std::string typeName = typeText ? reinterpret_cast<const char*>(typeText) : "";
        auto type = paramTypeFromTag(typeName);
        int storage = sqlite3_column_type(statement, 2);
        std::optional<ParamValue> value;
        if (type == ParamType::Int && storage == SQLITE_INTEGER) {
            auto number = sqlite3_column_int64(statement, 2);
            if (number >= std::numeric_limits<std::int32_t>::min()
                && number <= std::numeric_limits<std::int32_t>::max())
                value = ParamValue(static_cast<std::int32_t>(number));
        } else if (type == ParamType::Bool && storage == SQLITE_INTEGER) {
            auto number = sqlite3_column_int64(statement, 2);
            if (number == 0 || number == 1)
                value = ParamValue(number == 1);
        } else if (type == ParamType::String && storage == SQLITE_TEXT) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            value
                = ParamValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 2))));
        }
        if (!value) {
            // One odd row (edited by hand) is skipped, not the whole save; it
            // stays in the file until the parameter is written again.
            m_log.error("Save: " + m_path.string() + ": parameter \"" + name + "\" holds no valid " + typeName
                + " value; ignored");
            continue;
        }
        m_values.push_back({ std::move(name), std::move(*value) });
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        problem = "cannot read the saved parameters: " + lastError();
        return false;
    }
    return true;
}

SaveStore::FileState SaveStore::openFile(bool& created, std::string& problem)
{
    created = false;
    m_openFault = SaveFault::None;
    int code = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        problem = "cannot open: " + lastError();
        m_openFault = faultOf(code);
        return FileState::Unavailable;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // One game at a time per save: the first access takes a lock that is kept
    // until close (the operating system drops it when the process dies). A
    // second game started on the same save gets "database is locked" here and
    // runs without saving, instead of two games overwriting each other's
    // frames or a commit blocking a frame while the other one writes.
    std::string lockProblem;
    if (!exec("PRAGMA locking_mode = EXCLUSIVE", lockProblem)) {
        problem = "cannot lock the save: " + lockProblem;
        m_openFault = SaveFault::InUse;
        return FileState::Unavailable;
    }
    sqlite3_busy_timeout(m_db, 200);

    auto state = [&](int failed, const std::string& what) {
        int primary = failed & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            problem = "the save is in use by another running game (" + lastError() + ")";
            m_openFault = SaveFault::InUse;
            return FileState::Unavailable;
        }
        if (!fileIsBroken(failed)) {
            problem = "cannot read the file: " + lastError();
            m_openFault = faultOf(failed);
            return FileState::Unavailable;
        }
        problem = what + ": " + lastError();
        return FileState::Broken;
    };

    // The first read of the header is where a file that is not a database fails.
    int application = queryInt(m_db, "PRAGMA application_id", code);
    if (code != SQLITE_OK)
        return state(code, "not a readable SQLite database");
    int layout = queryInt(m_db, "PRAGMA user_version", code);
    if (code != SQLITE_OK)
        return state(code, "not a readable SQLite database");
    int tables = queryInt(m_db, "SELECT count(*) FROM sqlite_schema", code);
    if (code != SQLITE_OK)
        return state(code, "not a readable SQLite database");

    bool fresh = application == 0 && layout == 0 && tables == 0;
    if (!fresh && application != applicationId) {
        problem = "an SQLite database of another program, not a Tovrin save";
        return FileState::Broken;
    }
    if (!fresh && layout != schemaVersion) {
        problem = "a save of layout " + std::to_string(layout) + ", this game reads layout "
            + std::to_string(schemaVersion);
        return FileState::Broken;
    }

    std::string mode = queryText(m_db, "PRAGMA journal_mode = WAL", code);
    if (code != SQLITE_OK)
        return state(code, "cannot switch to the WAL journal");
    if (mode != "wal")
        m_log.warning("Save: " + m_path.string() + ": the file system refused the WAL journal (mode " + mode
            + "); commits stay atomic but are slower");
    std::string ignored;
    exec(m_durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL",
        ignored);
    sqlite3_wal_autocheckpoint(m_db, walCheckpointPages);
    exec(("PRAGMA journal_size_limit = " + std::to_string(walCheckpointPages * 4096)).c_str(), ignored);

    if (fresh) {
        if (!createSchema(problem)) {
            problem = "cannot create the save's tables: " + problem;
            m_openFault = faultOf(sqlite3_extended_errcode(m_db));
            return FileState::Unavailable;
        }
        created = true;
    } else {
        std::string check = queryText(m_db, "PRAGMA quick_check", code);
        if (code != SQLITE_OK)
            return state(code, "damaged");
        if (check != "ok") {
            problem = "damaged: " + check;
            return FileState::Broken;
        }
    }
    // Pages read in the scenario player came after the first saves; a save
    // without the table simply gets it.
    if (!exec(
            "CREATE TABLE IF NOT EXISTS read_pages (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID", problem)) {
        problem = "cannot create the save's tables: " + problem;
        return FileState::Unavailable;
    }
    if (!prepare(problem))
        return FileState::Broken;
    if (!readValues(problem))
        return fileIsBroken(sqlite3_extended_errcode(m_db)) ? FileState::Broken : FileState::Unavailable;
    return FileState::Usable;
}

std::string SaveStore::moveAside(std::filesystem::path& movedTo)
{
    auto base = withSuffix(m_path, ".broken-" + utcStamp(true));
    auto target = base;
    std::error_code ec;
    for (int n = 2;
         std::filesystem::exists(target, ec) || std::filesystem::exists(withSuffix(target, "-wal"), ec); ++n)
        target = withSuffix(base, "-" + std::to_string(n));
    std::filesystem::rename(m_path, target, ec);
    if (ec)
        return "cannot rename it to " + target.string() + ": " + ec.message();
    // The journal files belong to the broken file; they go with it so that the
    // fresh save does not pick them up.
    for (const char* suffix : { "-wal", "-shm", "-journal" }) {
        auto journal = withSuffix(m_path, suffix);
        if (std::filesystem::exists(journal, ec))
            std::filesystem::rename(journal, withSuffix(target, suffix), ec);
    }
    movedTo = target;
    return {};
}

SaveOpenResult SaveStore::open(const std::filesystem::path& path, Durability durability)
{
    close();
    m_path = path;
    m_durability = durability;
    m_failing = false;
    m_fault = SaveFault::None;
    SaveOpenResult result;

    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        result.problem = "cannot create the folder " + path.parent_path().string() + ": " + ec.message();
        result.fault = ec == std::errc::no_space_on_device ? SaveFault::NoSpace
            : ec == std::errc::permission_denied || ec == std::errc::read_only_file_system
            ? SaveFault::ReadOnly
            : SaveFault::Other;
        m_log.error("Save: " + result.problem + "; the game runs without saving");
        return result;
    }
    if (auto kind = std::filesystem::status(path, ec).type();
        kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular && !ec) {
        result.problem = "not a file: something else (a folder?) lies at that path";
        result.fault = SaveFault::NotAFile;
        m_log.error("Save: " + path.string() + ": " + result.problem + "; the game runs without saving");
        return result;
    }
    // SQLite would open a file it may not write read-only and fail later
    // with a bare error; the player is told what it is instead.
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    bool exists = std::filesystem::exists(path, ec);
    if ((exists && ::access(path.c_str(), W_OK) != 0) || ::access(folder.c_str(), W_OK) != 0) {
        result.problem = exists && ::access(path.c_str(), W_OK) != 0
            ? "the file may not be written (read-only)"
            : "the folder may not be written (read-only)";
        result.fault = SaveFault::ReadOnly;
        m_log.error("Save: " + path.string() + ": " + result.problem + "; the game runs without saving");
        return result;
    }

    bool created = false;
    std::string problem;
    FileState state = openFile(created, problem);
    if (state == FileState::Usable) {
        result.ok = true;
        result.created = created;
        return result;
    }
    if (m_db) {
        // Closing must not write anything into a file we are about to set aside.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    closeHandles();
    m_values.clear();
    result.problem = problem;
    if (state == FileState::Unavailable) {
        // Not the file's fault (permissions, a full disk, another process): the
        // file is left alone and may work at the next start.
        result.fault = m_openFault == SaveFault::None ? SaveFault::Other : m_openFault;
        m_log.error("Save: " + path.string() + ": " + problem + "; the game runs without saving");
        return result;
    }

    std::string moveProblem = moveAside(result.movedTo);
    if (!moveProblem.empty()) {
        result.problem = problem + "; " + moveProblem;
        m_log.error("Save: " + path.string() + " is not a usable save (" + problem + ") and " + moveProblem
            + "; it is left as it is and the game runs without saving");
        return result;
    }
    m_log.error("Save: " + path.string() + " is not a usable save (" + problem + "); it was moved to "
        + result.movedTo.string() + " and a new save was started");

    std::string freshProblem;
    state = openFile(created, freshProblem);
    if (state != FileState::Usable) {
        closeHandles();
        m_values.clear();
        result.problem = problem + "; the new save failed too: " + freshProblem;
        m_log.error("Save: cannot start a new save at " + path.string() + ": " + freshProblem
            + "; the game runs without saving");
        return result;
    }
    result.ok = true;
    result.created = true;
    return result;
}

SaveFault SaveStore::faultOf(int code) const
{
    int primary = code & 0xff;
    int error = m_db ? sqlite3_system_errno(m_db) : 0;
    if (primary == SQLITE_FULL || error == ENOSPC || error == EDQUOT)
        return SaveFault::NoSpace;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return SaveFault::InUse;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || error == EACCES || error == EROFS
        || error == EPERM)
        return SaveFault::ReadOnly;
    std::error_code ec;
    if (std::filesystem::exists(m_path, ec) && !std::filesystem::is_regular_file(m_path, ec))
        return SaveFault::NotAFile;
    return SaveFault::Other;
}

bool SaveStore::write(std::span<const SavedParam> changes)
{
    if (!m_db)
        return false;
    if (changes.empty())
        return true;
    auto fail = [&](const char* what) {
        std::string message = lastError();
        SaveFault fault = faultOf(sqlite3_extended_errcode(m_db));
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_reset(m_rollback);
            sqlite3_step(m_rollback);
            sqlite3_reset(m_rollback);
        }
        sqlite3_reset(m_upsert);
        sqlite3_reset(m_begin);
        sqlite3_reset(m_commit);
        // The journal back into the main file and cut short: on a full disk
        // that frees the room the journal took, so the next try may fit.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        m_fault = fault;
        // Logged once until a write works again: a full disk would otherwise
        // produce one message per frame.
        if (!m_failing)
            m_log.error("Save: " + m_path.string() + ": " + what + ": " + message
                + "; the changes are kept in memory and retried");
        m_failing = true;
        return false;
    };

    if (sqlite3_step(m_begin) != SQLITE_DONE)
        return fail("cannot start a transaction");
    sqlite3_reset(m_begin);
    for (const auto& change : changes) {
        ParamType type = paramTypeOf(change.value);
        sqlite3_bind_text(
            m_upsert, 1, change.name.data(), static_cast<int>(change.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_upsert, 2, paramTypeTag(type).data(), -1, SQLITE_STATIC);
        if (type == ParamType::Int)
            sqlite3_bind_int(m_upsert, 3, std::get<std::int32_t>(change.value));
        else if (type == ParamType::Bool)
            sqlite3_bind_int(m_upsert, 3, std::get<bool>(change.value) ? 1 : 0);
        else {
            const auto& text = std::get<std::string>(change.value);
            sqlite3_bind_text(m_upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(m_upsert) != SQLITE_DONE)
            return fail("cannot store a parameter");
        sqlite3_reset(m_upsert);
    }
    sqlite3_clear_bindings(m_upsert);
    if (sqlite3_step(m_commit) != SQLITE_DONE)
        return fail("cannot commit");
    sqlite3_reset(m_commit);
    if (m_failing) {
        m_log.info("Save: " + m_path.string() + ": saving works again");
        m_failing = false;
        m_fault = SaveFault::None;
    }
    return true;
}

std::vector<std::string> SaveStore::readPageIds() const
{
    std::vector<std::string> ids;
    if (!m_db)
        return ids;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT id FROM read_pages", -1, &statement, nullptr) != SQLITE_OK)
        return ids;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return ids;
}

bool SaveStore::addReadPages(std::span<const std::string> ids)
{
    if (!m_db || ids.empty())
        return m_db != nullptr;
    if (sqlite3_step(m_begin) != SQLITE_DONE) {
        sqlite3_reset(m_begin);
        return false;
    }
    sqlite3_reset(m_begin);
    bool ok = true;
    for (const auto& id : ids) {
        sqlite3_bind_text(m_insertPage, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        ok = ok && sqlite3_step(m_insertPage) == SQLITE_DONE;
        sqlite3_reset(m_insertPage);
    }
    sqlite3_clear_bindings(m_insertPage);
    sqlite3_stmt* end = ok ? m_commit : m_rollback;
    ok = sqlite3_step(end) == SQLITE_DONE && ok;
    sqlite3_reset(end);
    return ok;
}

std::optional<std::string> SaveStore::meta(std::string_view key) const
{
    if (!m_db)
        return std::nullopt;
    sqlite3_bind_text(m_getMeta, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<std::string> value;
    if (sqlite3_step(m_getMeta) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_getMeta, 0));
        value = text ? std::string(text) : std::string();
    }
    sqlite3_reset(m_getMeta);
    sqlite3_clear_bindings(m_getMeta);
    return value;
}

bool SaveStore::setMeta(std::string_view key, std::string_view value)
{
    if (!m_db)
        return false;
    sqlite3_bind_text(m_setMeta, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_setMeta, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    int code = sqlite3_step(m_setMeta);
    sqlite3_reset(m_setMeta);
    sqlite3_clear_bindings(m_setMeta);
    if (code != SQLITE_DONE) {
        m_log.error("Save: " + m_path.string() + ": cannot record " + std::string(key) + ": " + lastError());
        return false;
    }
    return true;
}

} // namespace tovrin
