#include "platform/params/DataLint.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace tovrin {

namespace {

std::string typeText(ParamType type)
{
    return std::string(paramTypeTag(type));
}

// A number as the game writes it: decimal digits, no leading zero.
bool canonicalNumber(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return text.size() == 1 || text[0] != '0';
}

long long numberOf(std::string_view text)
{
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string LintProblem::text() const
{
    if (file.empty())
        return "data set: " + message;
    if (line > 0)
        return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

DataLint::DataLint(ExpectedParams expected)
    : m_expected(std::move(expected))
{ }

std::vector<LintProblem> DataLint::check(const std::filesystem::path& dataDir) const
{
    return check(ParamDeclarations::loadDataSet(dataDir));
}

std::vector<LintProblem> DataLint::check(const ParamDeclarations& declarations) const
{
    std::vector<LintProblem> out;
    for (const auto& error : declarations.errors())
        out.push_back({ error.file, error.line, error.message });
    checkScalars(declarations, out);
    checkFields(declarations, out);
    checkStoryKeys(declarations, out);
    return out;
}

void DataLint::checkScalars(const ParamDeclarations& declarations, std::vector<LintProblem>& out) const
{
    for (const auto& expected : m_expected.scalars) {
        auto* declaration = declarations.find(expected.name);
        if (!declaration) {
            out.push_back({ {}, 0,
                "parameter \"" + expected.name + "\" (" + typeText(expected.type)
                    + ") is used by the game but not declared" });
        } else if (declaration->type != expected.type) {
            out.push_back({ declaration->file, declaration->line,
                "parameter \"" + expected.name + "\" is declared " + typeText(declaration->type)
                    + ", but the game uses it as " + typeText(expected.type) });
        }
    }
}

void DataLint::checkFields(const ParamDeclarations& declarations, std::vector<LintProblem>& out) const
{
    std::map<std::string, std::vector<const ExpectedField*>> byTable;
    for (const auto& field : m_expected.fields)
        byTable[field.table].push_back(&field);

    for (const auto& [tableName, fields] : byTable) {
        auto* table = declarations.table(tableName);
        if (!table) {
            std::string list;
            for (auto* field : fields)
                list += (list.empty() ? "" : ", ") + field->field;
            out.push_back({ {}, 0,
                "table " + tableName + " is not declared (params/" + tableName
                    + ".tsv); the game uses its fields " + list });
            continue;
        }
        if (table->broken)
            continue; // its header fault is reported already
        for (auto* field : fields) {
            auto column = std::find_if(table->columns.begin(), table->columns.end(),
                [&](const TableColumn& c) { return c.field == field->field; });
            if (column == table->columns.end()) {
                out.push_back({ table->file, table->headerLine,
                    "table " + tableName + " has no column " + field->field + ":" + typeText(field->type)
                        + "; the game uses " + tableName + "[key]." + field->field });
            } else if (column->type != field->type) {
                out.push_back({ table->file, table->headerLine,
                    "column " + field->field + " of " + tableName + " is " + typeText(column->type)
                        + ", but the game uses it as " + typeText(field->type) });
            }
        }
    }
}

// Story keys. The game forms the key of route r, story s by writing the two
// numbers one after the other ("1" and "10" give 110), so a key can be read
// in more than one way: 110 is route 1 story 10 and route 11 story 0. Lint
// reads every StoryTitle key against the route ids of CharaSentaku: a reading
// is a split of the key into a route id that has a CharaSentaku row and a
// story number as the game writes it (no leading zero). A key with no reading
// belongs to no route. A key is reported as shared when two of its readings
// are stories the game can reach:
//   - story 0 (every god's route starts there);
//   - story 9 or 10 (the ending stories the ending choice forms);
//   - a story whose predecessor s - 1 of the same route has a key (the route
//     goes on to the next story number).
// Keys of the common route 0 never clash: any other reading would need a
// route id with a leading zero.
// A reading that is none of these (route 1 story 20 when route 1 has no story
// 19) cannot be reached, so its key is no clash in practice.
void DataLint::checkStoryKeys(const ParamDeclarations& declarations, std::vector<LintProblem>& out) const
{
    auto* stories = declarations.table("StoryTitle");
    auto* routes = declarations.table("CharaSentaku");
    if (!stories || !routes || stories->broken || routes->broken)
        return;

    std::set<std::string, std::less<>> routeIds;
    for (const auto& row : routes->rows) {
        if (canonicalNumber(row.key))
            routeIds.insert(row.key);
    }
    std::set<std::string, std::less<>> keys;
    for (const auto& row : stories->rows)
        keys.insert(row.key);

    auto reachable = [&](const std::string& route, std::string_view story) {
        long long s = numberOf(story);
        if (s == 0 || s == 9 || s == 10)
            return true;
        return keys.contains(route + std::to_string(s - 1));
    };

    for (const auto& row : stories->rows) {
        std::vector<std::pair<std::string, std::string>> readings;
        for (std::size_t split = 1; split < row.key.size(); ++split) {
            std::string route = row.key.substr(0, split);
            std::string story = row.key.substr(split);
            if (routeIds.contains(route) && canonicalNumber(story))
                readings.emplace_back(route, story);
        }
        if (readings.empty()) {
            out.push_back({ stories->file, row.line,
                "StoryTitle[" + row.key
                    + "] belongs to no route: no CharaSentaku id followed by a story number gives this "
                      "key" });
            continue;
        }
        std::vector<std::pair<std::string, std::string>> live;
        for (const auto& reading : readings) {
            if (reachable(reading.first, reading.second))
                live.push_back(reading);
        }
        if (live.size() < 2)
            continue;
        std::string meanings;
        for (std::size_t i = 0; i < live.size(); ++i) {
            meanings += i == 0 ? "" : (i + 1 == live.size() ? " and of " : ", of ");
            meanings += "route " + live[i].first + " story " + live[i].second;
        }
        out.push_back({ stories->file, row.line,
            "StoryTitle[" + row.key + "] is the key of " + meanings
                + "; two stories must not share a key (renumber one of them)" });
    }
}

} // namespace tovrin
