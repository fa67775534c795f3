#pragma once
// The parameter declarations of a data set: every parameter's name, type and
// initial value, read from the TSV tables under the data set's params/ folder
// (docs/data-format.md). params.tsv holds the scalars; every other <Table>.tsv
// is an indexed table whose rows expand to names like StoryTitle[12].title.
//
// Loading never throws: each fault (unreadable file, bad header, unknown type,
// a cell that does not parse, a row with the wrong number of cells, a name
// declared twice) becomes a DataError with file and line, and the faulty row
// is left out while the rest of the data set loads. The ParamStore takes the
// declarations at start; `tovrin lint` (DataLint) reports the errors.

#include "platform/params/ParamValue.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

// A fault in a data file. line is 1-based; 0 means the file as a whole.
struct DataError {
    std::string file;
    int line = 0;
    std::string message;

    // "FILE:LINE: message", or "FILE: message" without a line.
    std::string text() const;
};

struct ParamDeclaration {
    ParamType type = ParamType::Int;
    ParamValue initial;
    std::string file;
    int line = 0;
};

// One typed column of an indexed table.
struct TableColumn {
    std::string field;
    ParamType type = ParamType::Int;
};

struct TableRow {
    std::string key;
    int line = 0;
};

// The shape of one indexed table as the file declares it (lint reads this).
struct ParamTable {
    std::string name;
    std::string file;
    int headerLine = 0;
    // The header could not be read, so the table declares nothing (the fault
    // is among the errors); lint then does not report each field as missing.
    bool broken = true;
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows; // rows that loaded, in file order
};

class ParamDeclarations {
public:
    // The parameter that holds the data set's version.
    static constexpr std::string_view versionParam = "asset_utage_ver";

    // Loads <dataDir>/params/params.tsv and every other <dataDir>/params/*.tsv.
    static ParamDeclarations loadDataSet(const std::filesystem::path& dataDir);

    // Parses one table from text; fileName names it in errors. Used by the
    // loader above and by tests that build a data set in memory.
    void addScalarTable(std::string_view text, const std::string& fileName);
    void addIndexedTable(std::string_view tableName, std::string_view text, const std::string& fileName);

    // ---- Results ----------------------------------------------------------
    bool ok() const { return m_errors.empty(); }
    const std::vector<DataError>& errors() const { return m_errors; }
    const std::map<std::string, ParamDeclaration, std::less<>>& entries() const { return m_entries; }
    const ParamDeclaration* find(std::string_view name) const;
    // Indexed tables by name.
    const std::map<std::string, ParamTable, std::less<>>& tables() const { return m_tables; }
    const ParamTable* table(std::string_view name) const;
    // The file params.tsv was read from (empty when none was), for messages.
    const std::string& scalarFile() const { return m_scalarFile; }
    // The string value of "asset_utage_ver", empty when not declared as a string.
    std::string version() const;

    // Parses one cell as the given type; a string cell has its escapes decoded.
    // Gives nothing and sets problem when the cell is not a value of that type.
    static std::optional<ParamValue> parseCell(std::string_view cell, ParamType type, std::string& problem);

private:
    void addError(const std::string& file, int line, std::string message);
    // Declares name unless it is declared already (then an error).
    bool declare(
        const std::string& name, ParamValue value, ParamType type, const std::string& file, int line);

    std::map<std::string, ParamDeclaration, std::less<>> m_entries;
    std::map<std::string, ParamTable, std::less<>> m_tables;
    std::vector<DataError> m_errors;
    std::string m_scalarFile;
};

} // namespace tovrin
