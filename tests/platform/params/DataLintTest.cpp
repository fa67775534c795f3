/*
 * Checks that the data set linter finds faults both in the files themselves and in how they fit
 * the parameters the game uses. One test lints a fixture folder against a small hand-written
 * catalogue and compares the complete list of problem lines. The other builds tiny tables in
 * memory and looks only at clashes between story keys, where a key is a route id followed directly
 * by a story number.
 */
#include "platform/params/DataLint.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Stands for what the game reads. The fixture folder disagrees with it on purpose: login_ticket
// has another type there, while omoide and PartSentaku are not declared at all.
ExpectedParams smallCatalogue()
{
    ExpectedParams expected;
    expected.scalars = {
        { "login_ticket", ParamType::Int },
        { "player_name", ParamType::String },
        { "omoide", ParamType::String },
    };
    expected.fields = {
        { "StoryTitle", "chapterCount", ParamType::Int },
        { "StoryTitle", "title", ParamType::String },
        { "CharaSentaku", "CharaName", ParamType::String },
        { "PartSentaku", "HenName", ParamType::String },
        { "PartSentaku", "StoryId", ParamType::Int },
    };
    return expected;
}

TEST(DataLint, ReportsEveryProblemOnItsOwnLine)
{
    auto dir = test::fixtures() / "params" / "lint";
    auto problems = DataLint(smallCatalogue()).check(dir);
    // Cutting off the folder makes the lines independent of where the fixtures lie. Problems of
    // the data set as a whole name no file, so they keep their text unchanged.
    std::string prefix = (dir / "params").string() + "/";
    std::vector<std::string> lines;
    for (const auto& problem : problems) {
        auto text = problem.text();
        if (text.starts_with(prefix))
            text = text.substr(prefix.size());
        lines.push_back(text);
    }
    const std::vector<std::string> expected = {
        "params.tsv:4: parameter \"food\": \"lots\" is not an integer",
        "StoryTitle.tsv:10: row has 2 cells, the header has 3",
        "params.tsv:2: parameter \"login_ticket\" is declared string, but the game uses it as int",
        "data set: parameter \"omoide\" (string) is used by the game but not declared",
        "data set: table PartSentaku is not declared (params/PartSentaku.tsv); the game uses its fields "
        "HenName, StoryId",
        "StoryTitle.tsv:1: column chapterCount of StoryTitle is bool, but the game uses it as int",
        "StoryTitle.tsv:1: table StoryTitle has no column title:string; the game uses StoryTitle[key].title",
        "StoryTitle.tsv:6: StoryTitle[110] is the key of route 1 story 10 and of route 11 story 0; two "
        "stories must not share a key (renumber one of them)",
        "StoryTitle.tsv:7: StoryTitle[111] is the key of route 1 story 11 and of route 11 story 1; two "
        "stories must not share a key (renumber one of them)",
        "StoryTitle.tsv:9: StoryTitle[55] belongs to no route: no CharaSentaku id followed by a story number "
        "gives this key",
    };
    // Compares order as well as content, so an extra, missing or moved problem fails the test.
    EXPECT_EQ(lines, expected);
}

// Which keys clash depends on which stories a route can reach.
TEST(DataLint, StoryKeysClashOnlyWhenBothStoriesAreReachable)
{
    struct Case {
        const char* label;
        const char* routes; // CharaSentaku keys
        const char* stories; // StoryTitle keys
        std::vector<std::string> reported;
    };
    // Key 120 reads as route 12 story 0 or as route 1 story 20. With rows 10, 11 and 120 the
    // second reading does not count, because row 119 is absent; once 119 is there, 120 is
    // reported.
    const std::vector<Case> cases = {
        { "ending 10 against story 0 of route 11", "0 1 11", "10 110", { "110" } },
        { "route 11 absent", "0 1", "10 110", {} },
        { "route 1 has no story 19: 120 is route 12 story 0", "0 1 12", "10 11 120", {} },
        { "route 1 reaches story 20 through 19", "0 1 12", "119 120", { "120" } },
        { "route 1 story 11 follows 110, and so does route 11 story 1", "1 11", "110 111", { "110", "111" } },
        { "a story number has no leading zero: 1010 is route 10 story 10 only", "1 10", "1010", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Turns a list of keys into table rows: "0 1" with the cells "\tx" gives "0\tx\n1\tx\n".
        // After the last key start lies past the end, which stops the loop.
        auto rowsOf = [](std::string keys, const std::string& cells) {
            std::string text;
            std::size_t start = 0;
            while (start < keys.size()) {
                auto end = keys.find(' ', start);
                if (end == std::string::npos)
                    end = keys.size();
                text += keys.substr(start, end - start) + cells + "\n";
                start = end + 1;
            }
            return text;
        };
        ParamDeclarations declarations;
        declarations.addScalarTable("name\ttype\tvalue\n", "params.tsv");
        declarations.addIndexedTable(
            "CharaSentaku", "key\tCharaName:string\n" + rowsOf(c.routes, "\tx"), "C.tsv");
        declarations.addIndexedTable("StoryTitle", "key\ttitle:string\n" + rowsOf(c.stories, "\tx"), "S.tsv");
        // A table that failed to parse could leave the reported list empty and let the cases that
        // expect no clash pass for the wrong reason.
        ASSERT_TRUE(declarations.ok());

        std::vector<std::string> reported;
        // The empty catalogue asks for no parameters, and the message filter drops other findings.
        // The key is the text between the first brackets, so "StoryTitle[110] ..." gives 110.
        for (const auto& problem : DataLint({}).check(declarations)) {
            auto open = problem.message.find('[');
            auto close = problem.message.find(']');
            if (problem.message.find("must not share a key") != std::string::npos)
                reported.push_back(problem.message.substr(open + 1, close - open - 1));
        }
        EXPECT_EQ(reported, c.reported);
    }
}

} // namespace
} // namespace tovrin
