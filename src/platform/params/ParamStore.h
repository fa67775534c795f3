#pragma once
// The game's named, typed, persistent parameters.
//
// The data set declares every parameter with its type and initial value
// (ParamDeclarations). Values live in memory; the runtime calls commit() at the
// end of each frame, which writes every parameter changed in that frame to the
// save in one transaction. Parameters never written keep following the data
// set's declaration, so an updated data set reaches existing saves.
//
// Start-up order: setDeclarations(), then attachSave() with an opened
// SaveStore; then the game reads and writes, and the frame loop calls commit().
//
// Reads are typed. A missing name or a value of another type is a data fault:
// it is logged once per name (name, expected type, found type) and the read
// yields the type's default (0, false, empty text). Nothing here throws.

#include "platform/params/ParamValue.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tovrin {

class Log;
class SaveStore;
class ParamDeclarations;

class ParamStore {
public:
    explicit ParamStore(Log& log);
    ~ParamStore();

    // Sets the declarations of the data set (initial values and types). Values
    // written before (or read from the save) are kept where their type still
    // matches the declaration.
    void setDeclarations(const ParamDeclarations& declarations);
    // Attaches the save: values stored there replace the declared ones (a saved
    // value whose declared type changed is a logged fault and the declared
    // initial value is used; the saved row stays until the name is written
    // again). Records the data set's version in the save. Without a save (or
    // with nullptr) the store is memory only. The save must outlive the store
    // or be detached with attachSave(nullptr).
    void attachSave(SaveStore* save);
    // Every parameter back to its declared initial value, nothing written or
    // pending (before another save is attached in its place).
    void forgetWritten();
    // The data set's version ("asset_utage_ver"), empty when not declared.
    const std::string& dataVersion() const { return m_dataVersion; }

    // ---- The game's interface -------------------------------------------
    // Untyped read: the value with its type, or nothing (logged) when missing.
    std::optional<ParamValue> GetParam(std::string_view name) const;
    std::int32_t GetInt(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    std::string GetString(std::string_view name) const;

    void SetParam(std::string_view name, ParamValue value);
    void SetParam(std::string_view name, std::int32_t value) { SetParam(name, ParamValue(value)); }
    void SetParam(std::string_view name, bool value) { SetParam(name, ParamValue(value)); }
    void SetParam(std::string_view name, const char* value)
    {
        SetParam(name, ParamValue(std::string(value)));
    }
    void SetParam(std::string_view name, std::string value) { SetParam(name, ParamValue(std::move(value))); }
    // Adds to an integer count (subtracts for a negative delta), saturating at
    // the type's limits instead of wrapping; gives the new value.
    std::int32_t AddInt(std::string_view name, std::int64_t delta);
    static std::int32_t saturate(std::int64_t value);

    // ---- Queries for tools and tests --------------------------------------
    bool has(std::string_view name) const;
    std::optional<ParamType> declaredType(std::string_view name) const;
    // Every name currently known (declared or written), sorted.
    std::set<std::string> names() const;

    // ---- Saving -----------------------------------------------------------
    // True when something was written since the last commit.
    bool dirty() const { return !m_changed.empty(); }
    // Writes the changed parameters to the save in one transaction. Returns false
    // (and logs) when the save could not be written; the changes stay pending.
    bool commit();

private:
    // Logs a read fault once per name.
    void fault(std::string_view name, std::string_view expected, std::string_view found) const;
    // Logs a write fault once per name.
    void writeFault(std::string_view name, const std::string& message);
    // Finds a value of the given type, logging the fault when there is none.
    const ParamValue* typed(std::string_view name, ParamType type) const;
    // Puts a value that was written earlier (or saved) over the declarations,
    // if its type still fits. source names where it came from, for the log.
    void restoreWritten(const std::string& name, ParamValue value, std::string_view source);

    Log& m_log;
    SaveStore* m_save = nullptr;
    std::map<std::string, ParamValue, std::less<>> m_values;
    std::map<std::string, ParamType, std::less<>> m_declared;
    std::map<std::string, ParamValue, std::less<>> m_initial;
    // Names the game or a scenario has written (saved or pending); the others
    // follow the data set's declaration.
    std::set<std::string, std::less<>> m_written;
    std::set<std::string, std::less<>> m_changed;
    mutable std::set<std::string, std::less<>> m_reported;
    std::set<std::string, std::less<>> m_reportedWrites;
    std::string m_dataVersion;
};

} // namespace tovrin
