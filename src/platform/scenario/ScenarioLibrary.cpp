#include "platform/scenario/ScenarioLibrary.h"

#include "platform/scenario/ScenarioParser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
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
    struct Source {
        std::string name;
        std::string text;
        bool read = false;
    };
    std::vector<Source> sources(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The name as listed (a linked file keeps its own name, not its target's).
        sources[i].name = base + "/" + paths[i].lexically_relative(folder).generic_string();
        std::ifstream in(paths[i], std::ios::binary);
        if (!in.is_open())
            continue;
        std::error_code sizeError;
        auto size = fs::file_size(paths[i], sizeError);
        if (sizeError)
            continue;
        sources[i].text.resize(size);
        in.read(sources[i].text.data(), static_cast<std::streamsize>(size));
        sources[i].read = !in.bad() && static_cast<std::uintmax_t>(in.gcount()) == size;
    }
    // The files are parsed side by side (each on its own), then added in order,
    // so errors and duplicate labels come out as if read one after another.
    // The browser's build has no threads: there each is parsed when added.
    std::vector<std::future<ScenarioParseResult>> parsing(sources.size());
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    for (std::size_t i = 1; i < sources.size(); ++i) {
        if (!sources[i].read)
            continue;
        try {
            parsing[i] = std::async(std::launch::async,
                [&source = sources[i]] { return ScenarioParser::parse(source.name, source.text); });
        } catch (const std::system_error&) {
            break; // no more threads: the rest are parsed here
        }
    }
#endif
    std::vector<ScenarioParseResult> parsed(sources.size());
    std::size_t statements = m_script.size();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i].read)
            continue;
        parsed[i]
            = parsing[i].valid() ? parsing[i].get() : ScenarioParser::parse(sources[i].name, sources[i].text);
        statements += parsed[i].script.size();
    }
    // Room for all at once: each statement is moved once.
    m_script.reserve(statements);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i].read) {
            ScenarioError error { sources[i].name, 0, "cannot read the file" };
            errors.push_back(error);
            m_errors.push_back(error);
            continue;
        }
        auto fileErrors = add(sources[i].name, std::move(parsed[i]));
        errors.insert(errors.end(), fileErrors.begin(), fileErrors.end());
    }
    return errors;
}

std::vector<ScenarioError> ScenarioLibrary::addSource(std::string_view file, std::string_view source)
{
    return add(file, ScenarioParser::parse(file, source));
}

std::vector<ScenarioError> ScenarioLibrary::add(std::string_view file, ScenarioParseResult parsed)
{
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
