#pragma once
// Checks of the scenario scripts before play, for `tovrin lint` and tests:
// every file parses (the library's load errors), every label the game needs
// exists, every @jump leads to a label, and every parameter a script changes
// or tests is declared with the type the script uses (integers for @set and
// comparisons, booleans for a bare @if NAME / @if !NAME). Each finding is a
// ScenarioError, printed as "FILE:LINE: message". checkPictures() adds that
// every picture a script names is in the data set.

#include "platform/params/ParamValue.h"
#include "platform/scenario/ScenarioError.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class ScenarioLibrary;

// A label the game will start, with where the need comes from (e.g. the row
// of the story table that makes it a chapter), for the message.
struct ScenarioRequiredLabel {
    std::string label; // with or without '*'
    std::string file;
    int line = 0;
    std::string why; // e.g. "chapter 2 of story 3 of route 1"
};

// The declared type of a parameter, or nothing when it is not declared.
using ScenarioParamLookup = std::function<std::optional<ParamType>(std::string_view name)>;

// Whether the data set has a picture of that name.
using ScenarioPictureLookup = std::function<bool(std::string_view name)>;

class ScenarioLint {
public:
    // declaredType may be empty: parameters are then not checked.
    static std::vector<ScenarioError> check(const ScenarioLibrary& library,
        const std::vector<ScenarioRequiredLabel>& required, const ScenarioParamLookup& declaredType);

    // Every picture the scripts name exists: the @bg pictures, the @show
    // characters and, for a face, the face picture <name>_<face>.
    static std::vector<ScenarioError> checkPictures(
        const ScenarioLibrary& library, const ScenarioPictureLookup& pictureExists);
};

} // namespace tovrin
