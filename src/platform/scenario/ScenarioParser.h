#pragma once
// Second stage of reading a scenario script: turns the tokens of one file into
// statements (ScenarioScript), checking the block structure and every
// command's arguments. Every fault is an error value with file and line, e.g.
// "data/scenario/god1.scenario:42: @endchoice without @choice"; parsing goes
// on after a fault so that all faults of a file are reported together. A file
// with errors is not played (ScenarioLibrary drops it). The syntax is described
// in docs/scenario-format.md.

#include "platform/scenario/ScenarioError.h"
#include "platform/scenario/ScenarioScript.h"

#include <string_view>
#include <vector>

namespace tovrin {

struct ScenarioParseResult {
    ScenarioScript script;
    std::vector<ScenarioError> errors;
    bool ok() const { return errors.empty(); }
};

class ScenarioParser {
public:
    // file is the name used in errors and log messages (e.g. data/scenario/god1.scenario).
    static ScenarioParseResult parse(std::string_view file, std::string_view source);
};

} // namespace tovrin
