/*
 * Checks the findings that the lint reports for a set of scenarios. The lint gets a library, the
 * labels that other data needs and a lookup giving the type of a parameter. It joins the library's
 * parse errors with missing labels, wrong parameter types and jumps that lead nowhere. Findings
 * are compared as text, in order.
 */
#include "platform/scenario/ScenarioLint.h"

#include "platform/scenario/ScenarioLibrary.h"

#include <gtest/gtest.h>
#include <map>

using namespace tovrin;

TEST(ScenarioLint, ReportsParseErrorsMissingLabelsBadJumpsAndUndeclaredParameters)
{
    ScenarioLibrary library;
    library.addSource("data/scenario/god1.scenario",
        "*1_0-1\n"
        "@set love_guage += 2\n"
        "@set tutorialFlag = 1\n"
        "@set nothing = 1\n"
        "@if tutorialFlag\n"
        "@endif\n"
        "@if love_guage\n"
        "@endif\n"
        "@if love_guage > 3\n"
        "@endif\n"
        "@jump *1_0-9\n");
    // The returned errors are not looked at here: the library keeps them and the lint reports them
    // first. The faulty file adds no other finding.
    library.addSource("data/scenario/god2.scenario", "*2_0-1\n@endchoice\n");
    // std::less<> lets find take the string_view directly, without building a string.
    std::map<std::string, ParamType, std::less<>> declared = {
        { "love_guage", ParamType::Int },
        { "tutorialFlag", ParamType::Bool },
    };
    ScenarioParamLookup lookup = [&](std::string_view name) -> std::optional<ParamType> {
        auto it = declared.find(name);
        // An empty result means the name is not declared, which is a different finding from a
        // wrong type.
        if (it == declared.end())
            return std::nullopt;
        return it->second;
    };
    // Labels are accepted with or without the star. The last entry has no file and no reason, so
    // its finding is just the bare message.
    std::vector<ScenarioRequiredLabel> required = {
        { "1_0-1", "data/params/StoryTitle.tsv", 3, "chapter 1 of story 0 of route 1" },
        { "*1_0-2", "data/params/StoryTitle.tsv", 3, "chapter 2 of story 0 of route 1" },
        { "Q_0_0", "", 0, "" },
    };

    std::vector<std::string> lines;
    for (const auto& finding : ScenarioLint::check(library, required, lookup))
        lines.push_back(finding.text());

    std::vector<std::string> expected = {
        "data/scenario/god2.scenario:2: @endchoice without @choice",
        "data/params/StoryTitle.tsv:3: missing scenario label *1_0-2 (chapter 2 of story 0 of route 1)",
        "missing scenario label *Q_0_0",
        "data/scenario/god1.scenario:3: @set: parameter tutorialFlag is declared as boolean, not integer",
        "data/scenario/god1.scenario:4: @set: parameter nothing is not declared (declare it as integer in "
        "params.tsv)",
        "data/scenario/god1.scenario:7: @if: parameter love_guage is declared as integer, not boolean",
        "data/scenario/god1.scenario:11: @jump to unknown label *1_0-9",
    };
    EXPECT_EQ(lines, expected);
}

// The counterpart of the test above: the required label exists, the jump has its target and the
// lookup calls each name an integer, so the list must be empty.
TEST(ScenarioLint, CleanScriptsGiveNoFindings)
{
    ScenarioLibrary library;
    library.addSource("a.scenario", "*0_0-1\n@set love_guage -= 1\n@jump *0_0-1b\n*0_0-1b\nおわり。\n");
    auto findings = ScenarioLint::check(library, { { "0_0-1", "", 0, "" } },
        [](std::string_view) -> std::optional<ParamType> { return ParamType::Int; });
    EXPECT_TRUE(findings.empty());
}
