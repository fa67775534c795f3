#pragma once
// The save file: an SQLite database holding every parameter that has been
// written, with its type, and a few facts about the save (docs/save-format.md).
//
// The ParamStore reads the saved values once when the save is attached and
// hands every frame's changes to write(), which stores them in one
// transaction: a frame's writes reach the file together or not at all.
//
// open() never overwrites a file it cannot use. A file that is not an SQLite
// database, is damaged or has another layout is renamed to
// "<file>.broken-<UTC time>" with a logged message naming the file and the
// fault, and a fresh save is started in its place. SQLite is used in
// SaveStore.cpp only.

#include "platform/params/ParamValue.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tovrin {

class Log;

struct SavedParam {
    std::string name;
    ParamValue value;
};

// Why the save cannot be written, in the terms a player is told.
enum class SaveFault {
    None,
    NoSpace, // the disk is full
    ReadOnly, // the folder or the file may not be written
    InUse, // another running game holds the save
    NotAFile, // a folder (or something else) lies where the save should be
    Other, // any other failure of the file system
};

struct SaveOpenResult {
    bool ok = false; // a save is open (possibly a fresh one)
    SaveFault fault = SaveFault::None; // when nothing opened, why
    bool created = false; // the save is new: nothing was saved before
    std::string problem; // why the old file was moved aside, or why nothing opened
    std::filesystem::path movedTo; // where an unusable old file went, empty if none

    explicit operator bool() const { return ok; }
};

class SaveStore {
public:
    // Format of the save's tables; a file with another number is not read.
    static constexpr int schemaVersion = 1;

    explicit SaveStore(Log& log);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Where the game keeps its save: $XDG_DATA_HOME/tovrin/save.sqlite, or
    // ~/.local/share/tovrin/save.sqlite when XDG_DATA_HOME is unset or not an
    // absolute path. Gives nothing when no home folder is known.
    static std::optional<std::filesystem::path> defaultPath();

    // Opens the save at path, creating it and its folder when missing. An
    // unusable file is moved aside (see above). Fails only when no save can
    // be started at all; the message is logged as well.
    //
    // Durability of a commit. Normal: a killed process loses nothing that was
    // committed, a power cut may roll back the last commits but never leaves
    // a half-written frame. Full: a power cut loses nothing committed either,
    // at the price of a disk flush in every frame that changed something.
    // See SaveStore.cpp for why the game uses Normal.
    enum class Durability { Normal, Full };
    SaveOpenResult open(const std::filesystem::path& path, Durability durability = Durability::Normal);
    // Writes the last changes through to the main file and closes. Called by
    // the destructor too.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::filesystem::path& path() const { return m_path; }

    // Every parameter in the save, read at open.
    const std::vector<SavedParam>& values() const { return m_values; }

    // Stores the given parameters (insert or replace) in one transaction.
    // False, logged, when the transaction failed; the file then holds the
    // state before the call.
    bool write(std::span<const SavedParam> changes);
    // Whether the last write failed (and why); a later write that works
    // clears it.
    bool failing() const { return m_failing; }
    SaveFault fault() const { return m_fault; }
    // The WAL journal is written back into the main file once it holds this
    // many pages (4 KB each) and cut back to this size afterwards, so a small
    // or nearly full disk is not spent on the journal.
    static constexpr int walCheckpointPages = 64;

    // Facts about the save by key ("data_version", "created_at").
    // The pages of the scenario player read so far (see ReadPages), and
    // adding to them in one transaction.
    std::vector<std::string> readPageIds() const;
    bool addReadPages(std::span<const std::string> ids);
    std::optional<std::string> meta(std::string_view key) const;
    bool setMeta(std::string_view key, std::string_view value);

    // Save transfer between machines (desktop and browser): a copy of the open
    // save as one self-contained file (no journal beside it), written beside
    // `target` and renamed into place.
    bool exportTo(const std::filesystem::path& target, std::string& problem) const;
    // Empty when `file` is a save this game reads; else what it is instead
    // ("not a Tovrin save: …"). The file is only read.
    static std::string checkFile(const std::filesystem::path& file);
    // Replaces the save at `savePath` (not open in this process) by the save
    // `source`, after checking it. The save it replaces is kept beside it as
    // "<file>.before-import-<UTC time>" (`keptAs`). Empty on success, else why
    // nothing was changed (not a save, the save in use by a running game, …).
    static std::string importFrom(const std::filesystem::path& source, const std::filesystem::path& savePath,
        std::filesystem::path& keptAs);

private:
    // Opens the file and checks that it is a save of this layout, then reads
    // the values. Empty on success, else what is wrong with the file.
    enum class FileState { Usable, Broken, Unavailable };
    FileState openFile(bool& created, std::string& problem);
    bool createSchema(std::string& problem);
    bool prepare(std::string& problem);
    bool readValues(std::string& problem);
    std::string moveAside(std::filesystem::path& movedTo);
    void closeHandles();
    bool exec(const char* sql, std::string& problem);
    std::string lastError() const;

    Log& m_log;
    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_getMeta = nullptr;
    sqlite3_stmt* m_setMeta = nullptr;
    sqlite3_stmt* m_insertPage = nullptr;
    std::vector<SavedParam> m_values;
    Durability m_durability = Durability::Normal;
    bool m_failing = false; // the last write failed; logged once until one succeeds
    SaveFault m_fault = SaveFault::None;
    SaveFault m_openFault = SaveFault::None; // why openFile() found the file unavailable
    // What the failure of an SQLite call with this code means for the player.
    SaveFault faultOf(int code) const;
};

} // namespace tovrin
