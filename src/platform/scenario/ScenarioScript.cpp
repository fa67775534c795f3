/*
 * Keeps statements, files and labels as lists tied together by index: a statement holds a file
 * index and a target, a label holds a statement index. New entries go to the end, so indices
 * handed out earlier stay right, and append() shifts the incoming ones to match their new places.
 */
#include "platform/scenario/ScenarioScript.h"

#include <algorithm>

namespace tovrin {

int ScenarioScript::addFile(std::string name)
{
    m_files.push_back(std::move(name));
    return static_cast<int>(m_files.size() - 1);
}

std::size_t ScenarioScript::add(ScenarioStatement statement)
{
    m_statements.push_back(std::move(statement));
    return m_statements.size() - 1;
}

bool ScenarioScript::addLabel(const std::string& name, std::size_t index)
{
    return m_labels.emplace(name, index).second;
}

std::optional<std::size_t> ScenarioScript::findLabel(std::string_view name) const
{
    // One star is dropped, so "*start" and "start" both look up "start".
    if (name.starts_with('*'))
        name.remove_prefix(1);
    auto it = m_labels.find(name);
    if (it == m_labels.end())
        return std::nullopt;
    return it->second;
}

const std::string& ScenarioScript::fileOf(const ScenarioStatement& statement) const
{
    static const std::string unknown = "?";
    if (statement.file < 0 || static_cast<std::size_t>(statement.file) >= m_files.size())
        return unknown;
    return m_files[statement.file];
}

std::string ScenarioScript::location(const ScenarioStatement& statement) const
{
    return fileOf(statement) + ":" + std::to_string(statement.line);
}

std::vector<std::string> ScenarioScript::append(ScenarioScript other)
{
    std::vector<std::string> clashes;
    const int fileOffset = static_cast<int>(m_files.size());
    const std::size_t offset = m_statements.size();
    // Reserving at least double keeps repeated appends cheap: with 90 held, capacity 100 and 20
    // coming, it takes 200 rather than 110.
    if (m_statements.capacity() < offset + other.m_statements.size()) // growing as push_back would
        m_statements.reserve(std::max(offset + other.m_statements.size(), 2 * m_statements.capacity()));
    for (auto& file : other.m_files)
        m_files.push_back(std::move(file));
    for (auto& statement : other.m_statements) {
        // With 2 files and 10 statements already here, file 0 becomes 2 and target 3 becomes 13.
        statement.file += fileOffset;
        statement.target += offset;
        for (auto& option : statement.options)
            option.start += offset;
        m_statements.push_back(std::move(statement));
    }
    for (auto& [name, index] : other.m_labels) {
        if (!m_labels.emplace(name, index + offset).second)
            clashes.push_back(name);
    }
    return clashes;
}

} // namespace tovrin
