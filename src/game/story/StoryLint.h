#pragma once
// Checks that the scenario scripts of a data set fit the story table before
// play, for `tovrin lint`: every chapter label 1..chapterCount of every story
// of StoryTitle exists, the quiz label exists, every script parses, and every
// parameter a script changes or tests is declared with the type it is used as
// (ScenarioLint does the checking; this class works out what is required).

#include <filesystem>
#include <string>
#include <vector>

namespace tovrin {
class ParamDeclarations;
class ScenarioLibrary;
struct ScenarioRequiredLabel;
} // namespace tovrin

namespace tovrin::game {

class StoryLint {
public:
    // Loads the declarations and scripts of the data set and checks them; one
    // "FILE:LINE: message" text per problem.
    static std::vector<std::string> problems(const std::filesystem::path& dataDir);

    // The labels the story player and the quiz will start, with the table row
    // that asks for each.
    static std::vector<ScenarioRequiredLabel> requiredLabels(
        const ParamDeclarations& declarations, const ScenarioLibrary& library);
};

} // namespace tovrin::game
