/*
 * Turns tab-separated text into typed, named initial values and collects faults in m_errors
 * instead of stopping at the first. loadDataSet reads the files and hands their text to
 * addScalarTable or addIndexedTable; both cut it into numbered rows with dataLines, convert cells
 * with parseCell and register the results through declare. An indexed row spreads into one entry
 * per column, in the same m_entries map that holds the scalars. A bad header ends its table, while
 * a bad row is skipped and the next one is read.
 */
#include "platform/params/ParamDeclarations.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tovrin {

namespace {

// number is the 1-based line in the file, with skipped lines counted. cells are views into the
// text given to dataLines, so a Line must not outlive that text.
struct Line {
    int number = 0;
    std::vector<std::string_view> cells;
};

// Empty cells are kept: 7, tab, tab, x gives three cells, and a trailing tab adds an empty last
// one, so a row can end in an empty text and still have the right cell count. The result has at
// least one cell even for an empty line, which lets callers read cells[0] without a size check.
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The lines that carry data: empty lines, lines made of tabs only (an
// empty spreadsheet row) and lines starting with '#' are skipped.
std::vector<Line> dataLines(std::string_view text)
{
    // A UTF-8 byte order mark would otherwise become part of the first cell, and the header test
    // for "name" or "key" would fail.
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.starts_with(bom))
        text.remove_prefix(bom.size());
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        // With CRLF line ends the last cell would keep the carriage return, and a value such as
        // true would no longer parse.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of('\t') == std::string_view::npos || line.starts_with('#'))
            continue;
        lines.push_back({ number, splitTabs(line) });
    }
    return lines;
}

// Empty text fails, and so do signs, so -1 and +1 are both refused as row keys.
bool allDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names must not contain what the indexed form uses as separators, nor
// blanks, so that every name can be written and read back unambiguously.
bool plainName(std::string_view name, std::string_view forbidden)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || forbidden.find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

std::string inQuotes(std::string_view text)
{
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file is not an error here: the insertion then sets failbit on buffer, not on in. It
    // comes back as empty text, and the table parser reports the missing header.
    if (in.bad()) {
        problem = "read error";
        return std::nullopt;
    }
    return buffer.str();
}

} // namespace

std::string DataError::text() const
{
    if (line > 0)
        return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

// The whole cell must be a value of the type; blanks are not trimmed, so an int cell with a
// leading space fails. An empty cell is an error for int and bool but a valid empty text for
// string. problem gets only the reason, and the callers add the parameter name and the place.
std::optional<ParamValue> ParamDeclarations::parseCell(
    std::string_view cell, ParamType type, std::string& problem)
{
    switch (type) {
    case ParamType::Int: {
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        // Tested first because overflow would also satisfy the general check below. 2147483648 is
        // thus called out of range, while 12x stops at the x, leaves end short of the cell's end
        // and is called not an integer. A leading plus is refused too, as from_chars accepts only
        // a minus sign.
        if (ec == std::errc::result_out_of_range) {
            problem = inQuotes(cell) + " is out of the 32-bit integer range";
            return std::nullopt;
        }
        if (cell.empty() || ec != std::errc {} || end != cell.data() + cell.size()) {
            problem = inQuotes(cell) + " is not an integer";
            return std::nullopt;
        }
        return ParamValue(value);
    }
    case ParamType::Bool:
        if (cell == "true")
            return ParamValue(true);
        if (cell == "false")
            return ParamValue(false);
        problem = inQuotes(cell) + " is not a boolean (true or false)";
        return std::nullopt;
    case ParamType::String: {
        std::string out;
        out.reserve(cell.size());
        // A raw tab or newline would split the cell or the line, so a text needs escapes for them.
        // A backslash takes the next character with it: two backslashes and an n decode to one
        // backslash and a plain n, not to a newline.
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (cell[i] != '\\') {
                out += cell[i];
                continue;
            }
            if (i + 1 == cell.size()) {
                problem = "the text ends with a lone backslash (write \\\\ for a backslash)";
                return std::nullopt;
            }
            char next = cell[++i];
            if (next == 'n')
                out += '\n';
            else if (next == 't')
                out += '\t';
            else if (next == '\\')
                out += '\\';
            else {
                problem = std::string("unknown escape \\") + next + " (known: \\n, \\t, \\\\)";
                return std::nullopt;
            }
        }
        return ParamValue(std::move(out));
    }
    }
    problem = "unknown type";
    return std::nullopt;
}

void ParamDeclarations::addError(const std::string& file, int line, std::string message)
{
    m_errors.push_back({ file, line, std::move(message) });
}

// The first declaration wins: on a duplicate the stored entry stays as it was and the error names
// both places. The type passed must be the one value was parsed as, since version() picks its
// std::get by the stored type.
bool ParamDeclarations::declare(
    const std::string& name, ParamValue value, ParamType type, const std::string& file, int line)
{
    auto it = m_entries.find(name);
    if (it != m_entries.end()) {
        addError(file, line,
            "duplicate name " + inQuotes(name) + " (first declared at " + it->second.file + ":"
                + std::to_string(it->second.line) + ")");
        return false;
    }
    m_entries.emplace(name, ParamDeclaration { type, std::move(value), file, line });
    return true;
}

void ParamDeclarations::addScalarTable(std::string_view text, const std::string& fileName)
{
    // Set before the header is checked, so the file is known even when its table is refused.
    m_scalarFile = fileName;
    auto lines = dataLines(text);
    if (lines.empty()) {
        addError(fileName, 0, "no header: the first line must be \"name<TAB>type<TAB>value\"");
        return;
    }
    const Line& header = lines.front();
    if (header.cells.size() != 3 || header.cells[0] != "name" || header.cells[1] != "type"
        || header.cells[2] != "value") {
        addError(fileName, header.number, "bad header: expected \"name<TAB>type<TAB>value\"");
        return;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Line& row = lines[i];
        // Checked before the cells are used, which makes cells[1] and cells[2] valid below.
        if (row.cells.size() != 3) {
            addError(fileName, row.number,
                "row has " + std::to_string(row.cells.size()) + " cells, expected 3 (name, type, value)");
            continue;
        }
        std::string name(row.cells[0]);
        // Scalars share m_entries with names such as StoryTitle[12].title. Without brackets a
        // scalar can't collide with an indexed entry.
        if (!plainName(name, "[]")) {
            addError(fileName, row.number,
                "bad name " + inQuotes(name) + ": a scalar name is not empty and has no blank, '[' or ']'");
            continue;
        }
        auto type = paramTypeFromTag(row.cells[1]);
        if (!type) {
            addError(fileName, row.number,
                "parameter " + inQuotes(name) + ": unknown type " + inQuotes(row.cells[1])
                    + " (known: int, bool, string)");
            continue;
        }
        std::string problem;
        auto value = parseCell(row.cells[2], *type, problem);
        if (!value) {
            addError(fileName, row.number, "parameter " + inQuotes(name) + ": " + problem);
            continue;
        }
        declare(name, std::move(*value), *type, fileName, row.number);
    }
}

void ParamDeclarations::addIndexedTable(
    std::string_view tableName, std::string_view text, const std::string& fileName)
{
    std::string tableString(tableName);
    if (!plainName(tableName, "[].:")) {
        addError(fileName, 0, "bad table name " + inQuotes(tableName) + " (taken from the file name)");
        return;
    }
    if (m_tables.contains(tableName)) {
        addError(fileName, 0, "table " + tableString + " is declared twice");
        return;
    }
    // The entry exists before the header is read, with broken still true, and the returns on a bad
    // header leave it so. A second table of that name is therefore refused even when the first one
    // was broken. Map nodes don't move, so the reference stays valid while the rows load.
    ParamTable& table = m_tables[tableString];
    table.name = tableString;
    table.file = fileName;

    auto lines = dataLines(text);
    if (lines.empty()) {
        addError(fileName, 0, "no header: the first line must be \"key\" followed by field:type columns");
        return;
    }
    const Line& header = lines.front();
    table.headerLine = header.number;
    if (header.cells[0] != "key") {
        addError(fileName, header.number, "bad header: the first column must be \"key\"");
        return;
    }
    if (header.cells.size() < 2) {
        addError(fileName, header.number, "bad header: no field columns after \"key\"");
        return;
    }
    std::vector<TableColumn> columns;
    for (std::size_t c = 1; c < header.cells.size(); ++c) {
        std::string_view cell = header.cells[c];
        // Split at the last colon: a:b:int gives the field a:b and the type int, and the error is
        // then about the field name, not about an unknown type.
        auto colon = cell.rfind(':');
        if (colon == std::string_view::npos) {
            addError(fileName, header.number,
                "bad header: column " + inQuotes(cell) + " is not written field:type");
            return;
        }
        std::string_view field = cell.substr(0, colon);
        auto type = paramTypeFromTag(cell.substr(colon + 1));
        if (!plainName(field, "[].:")) {
            addError(fileName, header.number, "bad header: bad field name " + inQuotes(field));
            return;
        }
        if (!type) {
            addError(fileName, header.number,
                "bad header: column " + inQuotes(cell) + " has unknown type "
                    + inQuotes(cell.substr(colon + 1)) + " (known: int, bool, string)");
            return;
        }
        // A repeated field would expand to the same entry name twice in each row.
        bool repeated
            = std::any_of(columns.begin(), columns.end(), [&](auto& col) { return col.field == field; });
        if (repeated) {
            addError(fileName, header.number, "bad header: field " + inQuotes(field) + " appears twice");
            return;
        }
        columns.push_back({ std::string(field), *type });
    }
    // Set only once every column has passed, so a broken table has an empty column list. Faults
    // from here on cost single rows, not the table.
    table.columns = columns;
    table.broken = false;

    std::map<std::string, int, std::less<>> keyLines;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Line& row = lines[i];
        if (row.cells.size() != columns.size() + 1) {
            addError(fileName, row.number,
                "row has " + std::to_string(row.cells.size()) + " cells, the header has "
                    + std::to_string(columns.size() + 1));
            continue;
        }
        std::string key(row.cells[0]);
        if (!allDigits(key)) {
            addError(fileName, row.number,
                "bad key " + inQuotes(key) + ": a row key is written in decimal digits");
            continue;
        }
        if (auto seen = keyLines.find(key); seen != keyLines.end()) {
            addError(fileName, row.number,
                "duplicate key " + key + " (first at line " + std::to_string(seen->second) + ")");
            continue;
        }
        // A row loads whole or not at all, so a table never has half a row.
        std::vector<ParamValue> values;
        bool good = true;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::string problem;
            auto value = parseCell(row.cells[c + 1], columns[c].type, problem);
            if (!value) {
                addError(fileName, row.number,
                    tableString + "[" + key + "]." + columns[c].field + " ("
                        + std::string(paramTypeTag(columns[c].type)) + "): " + problem);
                good = false;
                // Going on after a bad cell reports all the faults of the row in one pass. values
                // is then shorter than columns and no longer lines up with it, but the row is
                // dropped before values is used.
                continue;
            }
            values.push_back(std::move(*value));
        }
        if (!good)
            continue;
        // Only rows that load claim their key. If the first row 12 has a bad cell, a later good
        // row 12 is accepted instead of being called a duplicate.
        keyLines.emplace(key, row.number);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // This can't meet a duplicate: the table name, the key and the field have each been
            // checked for repeats, and the characters banned from them keep the joined name
            // unambiguous.
            declare(tableString + "[" + key + "]." + columns[c].field, std::move(values[c]), columns[c].type,
                fileName, row.number);
        }
        table.rows.push_back({ key, row.number });
    }
}

ParamDeclarations ParamDeclarations::loadDataSet(const std::filesystem::path& dataDir)
{
    ParamDeclarations declarations;
    auto folder = dataDir / "params";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        declarations.addError(folder.string(), 0, "parameter folder not found");
        return declarations;
    }

    auto scalars = folder / "params.tsv";
    std::string problem;
    if (auto text = readFile(scalars, problem))
        declarations.addScalarTable(*text, scalars.string());
    else
        declarations.addError(scalars.string(), 0, "cannot read the scalar parameters: " + problem);

    std::vector<std::filesystem::path> tables;
    // The error_code overloads keep a failing listing from throwing. A failed step turns the
    // iterator into the end iterator, so ec is looked at after the loop, and the tables found
    // until then still load.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto& path = it->path();
        if (path.extension() == ".tsv" && path.filename() != "params.tsv")
            tables.push_back(path);
    }
    if (ec)
        declarations.addError(folder.string(), 0, "cannot list the folder: " + ec.message());
    std::sort(tables.begin(), tables.end()); // the same order, hence the same errors, on every machine
    for (const auto& path : tables) {
        // stem() drops only the last extension: StoryTitle.tsv gives StoryTitle, but Story.old.tsv
        // gives Story.old, which addIndexedTable refuses because of the dot.
        if (auto text = readFile(path, problem))
            declarations.addIndexedTable(path.stem().string(), *text, path.string());
        else
            declarations.addError(path.string(), 0, "cannot read the table: " + problem);
    }
    return declarations;
}

// The pointer leads into m_entries, so it must not be used after this object is gone.
const ParamDeclaration* ParamDeclarations::find(std::string_view name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

const ParamTable* ParamDeclarations::table(std::string_view name) const
{
    auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : &it->second;
}

std::string ParamDeclarations::version() const
{
    auto* declaration = find(versionParam);
    // std::get throws when the variant holds another type, so a version declared as int has to be
    // turned away here and reads as empty.
    if (!declaration || declaration->type != ParamType::String)
        return {};
    return std::get<std::string>(declaration->initial);
}

} // namespace tovrin
