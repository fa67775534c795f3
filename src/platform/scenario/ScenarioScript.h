#pragma once
// A parsed scenario: the statements of one or more files in one list, and the
// labels that index into it. ScenarioParser builds one per file;
// ScenarioLibrary appends them into the script the player runs, so a @jump may
// lead into another file. Each file ends with an End statement, so play never
// runs from one file into the next.

#include "platform/scenario/ScenarioStatement.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class ScenarioScript {
public:
    // Adds a file name and returns its index for ScenarioStatement::file.
    int addFile(std::string name);
    std::size_t add(ScenarioStatement statement);
    // Makes room for `count` statements in all (a parser that knows how many are coming).
    void reserve(std::size_t count) { m_statements.reserve(count); }
    // Records a label at a statement index; false when the name is already taken.
    bool addLabel(const std::string& name, std::size_t index);

    const std::vector<std::string>& files() const { return m_files; }
    const std::vector<ScenarioStatement>& statements() const { return m_statements; }
    std::size_t size() const { return m_statements.size(); }
    const ScenarioStatement& at(std::size_t index) const { return m_statements.at(index); }
    ScenarioStatement& at(std::size_t index) { return m_statements.at(index); }

    // Index of the Label statement; the name may be written with or without '*'.
    std::optional<std::size_t> findLabel(std::string_view name) const;
    const std::map<std::string, std::size_t, std::less<>>& labels() const { return m_labels; }

    const std::string& fileOf(const ScenarioStatement& statement) const;
    // "FILE:LINE" of a statement, for log messages.
    std::string location(const ScenarioStatement& statement) const;

    // Moves every statement, file and label of another script to the end of
    // this one. Labels already present here are not taken over; their names are
    // returned so the caller can report them (the other script is then dropped
    // by ScenarioLibrary, so this only happens on its error path).
    std::vector<std::string> append(ScenarioScript other);

private:
    std::vector<std::string> m_files;
    std::vector<ScenarioStatement> m_statements;
    std::map<std::string, std::size_t, std::less<>> m_labels;
};

} // namespace tovrin
