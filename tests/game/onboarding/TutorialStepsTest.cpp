/*
 * Feeds small tables of tutorial steps to the lint and compares the problems it reports, without a
 * game or a scene. Each bad row is put behind two good ones and carries one fault, so exactly one
 * problem is expected, named with file, line and step. The tables are built as text in memory and
 * pass through the same parameter declarations that the lint reads.
 */
#include "game/onboarding/TutorialSteps.h"

#include "platform/params/ParamDeclarations.h"

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

using game::TutorialSteps;

// Nine columns, so a row needs eight tabs even where its cells are empty; a tab too few or too
// many moves the text into another column.
const std::string kHeader = "key\tspeaker:string\tcutOut:string\ttarget:string\tframe:string\t"
                            "rightCharacter:string\twhen:string\ttext:string\totherwise:string\n";

// The problems lint reports for a table of these rows (the header is line 1).
std::vector<std::string> problemsOf(const std::string& rows)
{
    // The declarations are built anew on each call, so no row of one case reaches the next. The
    // scalar table supplies a bool and an int for the when column to name: tutorialFlag is a valid
    // condition, login_ticket exists but has the wrong type.
    ParamDeclarations declarations;
    declarations.addScalarTable(
        "name\ttype\tvalue\ntutorialFlag\tbool\ttrue\nlogin_ticket\tint\t0\n", "params.tsv");
    declarations.addIndexedTable("TutorialStep", kHeader + rows, "TutorialStep.tsv");
    // The table itself must read without errors, so that what comes back concerns the content of
    // the steps and not the format.
    EXPECT_TRUE(declarations.ok());
    return TutorialSteps::problems(declarations);
}

// Each broken step is named with its file and line, and the steps around it
// still pass.
TEST(TutorialSteps, LintNamesEachBrokenStepWithItsLine)
{
    const std::string good0 = "0\tleft\ttutorial\tstoryButton\t111.6 -486.6 675.8 153.5\t\t\tfirst\t\n";
    const std::string good1 = "1\tright\tnone\t\t\thide\ttutorialFlag\tyes\tno\n";
    struct {
        std::string row; // line 4, after the two good steps
        std::string problem; // empty: no problem
    } const cases[] = {
        { "2\tleft\t\t\t\t\t\tthird\t\n", "" },
        { "3\tleft\t\t\t\t\t\tthird\t\n", "TutorialStep.tsv:4: step 3: step 2 is missing" },
        { "5\tleft\t\t\t\t\t\tthird\t\n", "TutorialStep.tsv:4: step 5: steps 2 to 4 are missing" },
        { "02\tleft\t\t\t\t\t\tthird\t\n", "TutorialStep.tsv:4: step \"02\" is not a step number" },
        { "2\tmiddle\t\t\t\t\t\tthird\t\n", "TutorialStep.tsv:4: step 2: speaker \"middle\"" },
        { "2\tleft\tfooter\t\t\t\t\tthird\t\n", "TutorialStep.tsv:4: step 2: cutOut \"footer\"" },
        { "2\tleft\theader\tfoodButton\t1 2 3 4\t\t\tthird\t\n",
            "TutorialStep.tsv:4: step 2: target \"foodButton\"" },
        { "2\tleft\theader\theaderTicket\t1 2 3\t\t\tthird\t\n",
            "TutorialStep.tsv:4: step 2: frame \"1 2 3\"" },
        { "2\tleft\theader\theaderTicket\t1 2 3 4 5\t\t\tthird\t\n", "TutorialStep.tsv:4: step 2: frame" },
        { "2\tleft\t\theaderTicket\t\t\t\tthird\t\n",
            "TutorialStep.tsv:4: step 2: a target and a frame belong" },
        { "2\tleft\t\t\t\tshow\t\tthird\t\n", "TutorialStep.tsv:4: step 2: rightCharacter \"show\"" },
        { "2\tleft\t\t\t\t\t\t\t\n", "TutorialStep.tsv:4: step 2: the step has no text" },
        { "2\tleft\t\t\t\t\ttutorialFlag\tthird\t\n",
            "TutorialStep.tsv:4: step 2: when and otherwise go together" },
        { "2\tleft\t\t\t\t\tlogin_ticket\tthird\tfourth\n",
            "TutorialStep.tsv:4: step 2: when \"login_ticket\" is no bool" },
        { "2\tleft\t\t\t\t\tnoSuchFlag\tthird\tfourth\n",
            "TutorialStep.tsv:4: step 2: when \"noSuchFlag\" is no bool" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto problems = problemsOf(good0 + good1 + c.row);
        if (c.problem.empty()) {
            // Calling front here is fine although the list should be empty: GoogleTest evaluates
            // the message only when the check fails, and then there is a problem to show.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        // The count can also be wrong because it is zero, so this message asks before it calls
        // front.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
        // Compares only the beginning, so an expected text may stop early, as "step 2: frame"
        // does, and the lint may add further explanation after it.
        EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
    }
}

TEST(TutorialSteps, AnEmptyTableIsReportedAtItsHeader)
{
    auto problems = problemsOf("");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().rfind("TutorialStep.tsv:1: the table has no steps", 0), 0u)
        << problems.front();
}

} // namespace
} // namespace tovrin::test
