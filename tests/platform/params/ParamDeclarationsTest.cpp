/*
 * Checks how tab-separated parameter files become typed declarations. Scalars keep their plain
 * name, while each cell of an indexed table becomes an entry named Table[key].field. Faults do not
 * stop the loading: they are collected with file and line, and the rows that are sound can still
 * be looked up. The tests go from a good folder through a broken one to missing or empty files,
 * and end with text parsed straight from memory.
 */
#include "platform/params/ParamDeclarations.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

using test::fixtures;

// Looks up scalars and table cells through the same find, then checks the totals, the version and
// the rows kept for a table.
TEST(ParamDeclarations, LoadsScalarsAndExpandsTables)
{
    auto declarations = ParamDeclarations::loadDataSet(fixtures() / "params" / "good");
    for (const auto& error : declarations.errors())
        ADD_FAILURE() << error.text();

    struct Case {
        const char* name;
        ParamValue value;
    };
    // The msg value shows that newline, tab and backslash arrive as real characters, and
    // player_name that an empty string is a valid initial value.
    const Case cases[] = {
        { "login_ticket", ParamValue(3) },
        { "love_guage", ParamValue(-7) },
        { "tutorialFlag", ParamValue(true) },
        { "player_name", ParamValue(std::string()) },
        { "msg", ParamValue(std::string("一行目\n二行目\ttab\\end")) },
        { "StoryTitle[00].chapterCount", ParamValue(3) },
        { "StoryTitle[00].NextFlag", ParamValue(true) },
        { "StoryTitle[00].title", ParamValue(std::string("はじまりの社")) },
        { "StoryTitle[03].title", ParamValue(std::string("<color=#40e0d0>祭り</color>")) },
        { "StoryTitle[110].chapterCount", ParamValue(5) },
        { "CharaSentaku[1].CharaName", ParamValue(std::string("風神")) },
        { "CharaSentaku[1].Kaihou", ParamValue(false) },
    };
    for (const auto& c : cases) {
        // find gives null for an unknown name, so the pointer is asserted before it is used.
        auto* declaration = declarations.find(c.name);
        ASSERT_NE(declaration, nullptr) << c.name;
        EXPECT_EQ(declaration->initial, c.value) << c.name;
        EXPECT_EQ(declaration->type, paramTypeOf(c.value)) << c.name;
    }
    // The key is taken as written: row 03 is not row 3.
    EXPECT_EQ(declarations.find("StoryTitle[3].title"), nullptr);
    // Six scalars, three StoryTitle rows of three fields and two CharaSentaku rows of two fields:
    // 6 + 9 + 4 = 19 entries.
    EXPECT_EQ(declarations.entries().size(), 6u + 3 * 3 + 2 * 2);
    EXPECT_EQ(declarations.version(), "1.4.2");

    auto* table = declarations.table("StoryTitle");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows.size(), 3u);
    EXPECT_EQ(table->rows[2].key, "110");
    EXPECT_EQ(table->rows[2].line, 4);
}

// Every expected fault sits on its own file and line, which lets the test match them without
// relying on the order in which they are reported.
TEST(ParamDeclarations, ReportsEachFaultWithFileAndLine)
{
    auto declarations = ParamDeclarations::loadDataSet(fixtures() / "params" / "broken");
    struct Expected {
        const char* file;
        int line;
        const char* message;
    };
    const Expected expected[] = {
        { "CharaSentaku.tsv", 3, "duplicate key 0 (first at line 2)" },
        { "CharaSentaku.tsv", 4, "CharaSentaku[1].Kaihou (bool): \"maybe\" is not a boolean" },
        { "CharaSentaku.tsv", 5, "bad key \"x\"" },
        { "CharaSentaku.tsv", 6, "row has 2 cells, the header has 3" },
        { "PartSentaku.tsv", 1, "the first column must be \"key\"" },
        { "StoryTitle.tsv", 1, "unknown type \"text\"" },
        { "params.tsv", 3, "\"food\": unknown type \"integer\"" },
        { "params.tsv", 4, "\"lots\" is not an integer" },
        { "params.tsv", 5, "out of the 32-bit integer range" },
        { "params.tsv", 6, "\"yes\" is not a boolean" },
        { "params.tsv", 7, "row has 2 cells, expected 3" },
        { "params.tsv", 8, "duplicate name \"login_ticket\" (first declared at " },
        { "params.tsv", 9, "unknown escape \\q" },
        { "params.tsv", 10, "bad name \"bad name\"" },
    };
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& error : declarations.errors()) {
            // The slash before the file name makes the whole name match, not just its ending. The
            // message needs only to contain the expected part, since some go on with a path.
            if (error.file.ends_with(std::string("/") + e.file) && error.line == e.line
                && error.message.find(e.message) != std::string::npos)
                found = true;
        }
        EXPECT_TRUE(found) << "missing: " << e.file << ":" << e.line << ": " << e.message;
    }
    // The entries differ in file or line, so each matches a different error; with equal counts, no
    // unexpected error can be left over.
    EXPECT_EQ(declarations.errors().size(), std::size(expected));
    // rfind with position 0 tests for a prefix: the text must begin with "file:line: ".
    for (const auto& error : declarations.errors())
        EXPECT_EQ(error.text().rfind(error.file + ":" + std::to_string(error.line) + ": ", 0), 0u);

    // Faulty rows are left out; the good ones around them load, and the
    // first declaration of a duplicated name stands.
    ASSERT_NE(declarations.find("login_ticket"), nullptr);
    EXPECT_EQ(declarations.find("login_ticket")->initial, ParamValue(3));
    EXPECT_EQ(declarations.find("food"), nullptr);
    EXPECT_EQ(declarations.find("CharaSentaku[0].CharaName")->initial, ParamValue(std::string("共通")));
    EXPECT_EQ(declarations.find("CharaSentaku[1].CharaName"), nullptr); // its row is dropped whole
    EXPECT_NE(declarations.find("CharaSentaku[3].Kaihou"), nullptr); // after a CRLF line of tabs only
    // A fault in the header marks the whole table as broken, whereas faults in single rows, as in
    // CharaSentaku, do not.
    EXPECT_TRUE(declarations.table("StoryTitle")->broken);
    EXPECT_FALSE(declarations.table("CharaSentaku")->broken);
}

// A missing folder gives a single error, with no further one for the params.tsv that would be in
// it.
TEST(ParamDeclarations, ReportsMissingFolderAndFileAndEmptyTables)
{
    test::TempFolder folder;
    auto none = ParamDeclarations::loadDataSet(folder.path());
    ASSERT_EQ(none.errors().size(), 1u);
    EXPECT_NE(none.errors()[0].text().find("parameter folder not found"), std::string::npos);

    // Writing this file also brings the params folder into being, so the next load gets past the
    // folder check. It then reports the absent params.tsv first and the table without a header
    // second.
    folder.write("params/StoryTitle.tsv", "# nothing but a comment\n\n");
    auto missing = ParamDeclarations::loadDataSet(folder.path());
    ASSERT_EQ(missing.errors().size(), 2u);
    EXPECT_NE(missing.errors()[0].text().find("params.tsv: cannot read"), std::string::npos);
    EXPECT_NE(missing.errors()[1].text().find("StoryTitle.tsv: no header"), std::string::npos);
}

TEST(ParamDeclarations, TableParsedInMemory)
{
    ParamDeclarations declarations;
    declarations.addScalarTable("name\ttype\tvalue\nasset_utage_ver\tint\t3\n", "mem/params.tsv");
    // A repeated field would give two cells the same name, here PartSentaku[0].StoryId with the
    // values 1 and 2, so the header is refused. The path passed in serves as the label in the
    // error text.
    declarations.addIndexedTable(
        "PartSentaku", "key\tStoryId:int\tStoryId:int\n0\t1\t2\n", "mem/PartSentaku.tsv");
    EXPECT_EQ(declarations.version(), ""); // declared, but not as a string
    ASSERT_EQ(declarations.errors().size(), 1u);
    EXPECT_EQ(declarations.errors()[0].text(),
        "mem/PartSentaku.tsv:1: bad header: field \"StoryId\" appears twice");
}

} // namespace
} // namespace tovrin
