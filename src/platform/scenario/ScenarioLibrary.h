#pragma once
// All scenario scripts of a data set, parsed into one ScenarioScript that the
// engine plays. load() reads every *.scenario file under a folder (sorted by
// path, so errors come in a stable order). A file with any error is left out
// as a whole, so a broken branch can never be half played; its labels then
// count as missing and the engine logs them when they are started. A label
// defined in two files is an error of the later file. Built by the app at
// start-up and by `tovrin lint`; tests add sources directly.

#include "platform/scenario/ScenarioError.h"
#include "platform/scenario/ScenarioParser.h"
#include "platform/scenario/ScenarioScript.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class ScenarioLibrary {
public:
    // Reads every *.scenario file under folder (recursively). file names in
    // errors and statements are folder + "/" + the relative path.
    std::vector<ScenarioError> load(const std::string& folder);
    // Parses one source and adds it; returns its errors (empty when it was added).
    std::vector<ScenarioError> addSource(std::string_view file, std::string_view source);

    const ScenarioScript& script() const { return m_script; }
    // Every error met while loading, in the order found.
    const std::vector<ScenarioError>& errors() const { return m_errors; }

private:
    std::vector<ScenarioError> add(std::string_view file, ScenarioParseResult parsed);

    ScenarioScript m_script;
    std::vector<ScenarioError> m_errors;
};

} // namespace tovrin
