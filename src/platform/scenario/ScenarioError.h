#pragma once
// A fault in a scenario script or in the scenario folder, as a value: the file,
// the line (0 when the fault concerns the whole file) and a message a writer
// can act on. text() gives the usual "FILE:LINE: message" form that the loader
// logs and the lint prints.

#include <string>

namespace tovrin {

struct ScenarioError {
    std::string file;
    int line = 0;
    std::string message;

    std::string text() const;
    bool operator==(const ScenarioError&) const = default;
};

} // namespace tovrin
