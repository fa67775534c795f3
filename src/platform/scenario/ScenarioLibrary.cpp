#include "platform/scenario/ScenarioLibrary.h"

#include "platform/scenario/ScenarioParser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tovrin {

std::vector<ScenarioError> ScenarioLibrary::load(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<ScenarioError> errors;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        errors.push_back({ folder, 0, "scenario folder not found" });
        m_errors.insert(m_errors.end(), errors.begin(), errors.end());
        return errors;
    }
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".scenario")
            paths.push_back(it->path());
    }
    if (ec)
        errors.push_back({ folder, 0, "cannot list the scenario folder: " + ec.message() });
    std::sort(paths.begin(), paths.end());

    std::string base = folder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    for (const auto& path : paths) {
        std::string name = base + "/" + fs::relative(path, folder, ec).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in.is_open())
            text << in.rdbuf();
        if (!in.is_open() || in.bad()) {
            ScenarioError error { name, 0, "cannot read the file" };
            errors.push_back(error);
            m_errors.push_back(error);
            continue;
        }
        auto fileErrors = addSource(name, text.str());
        errors.insert(errors.end(), fileErrors.begin(), fileErrors.end());
    }
    return errors;
}

std::vector<ScenarioError> ScenarioLibrary::addSource(std::string_view file, std::string_view source)
{
    ScenarioParseResult parsed = ScenarioParser::parse(file, source);
    std::vector<ScenarioError> errors = std::move(parsed.errors);
    // Labels taken by files added earlier make this file an error too.
    for (const auto& [label, index] : parsed.script.labels()) {
        auto existing = m_script.findLabel(label);
        if (!existing)
            continue;
        const ScenarioStatement& first = m_script.at(*existing);
        errors.push_back({ std::string(file), parsed.script.at(index).line,
            "duplicate label *" + label + " (first at " + m_script.location(first) + ")" });
    }
    if (errors.empty())
        m_script.append(std::move(parsed.script));
    m_errors.insert(m_errors.end(), errors.begin(), errors.end());
    return errors;
}

} // namespace tovrin
