/*
 * Checks how scenario files are gathered into one script with a shared set of labels. Files come
 * from a folder or as text through addSource, and both hand back a list of errors, empty on
 * success. A file with a fault is left out as a whole while the others stay usable.
 */
#include "platform/scenario/ScenarioLibrary.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tovrin;

namespace {

std::string fixtures()
{
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return std::string(dir ? dir : TOVRIN_SOURCE_DIR "/tests/fixtures") + "/scenario";
}

} // namespace

TEST(ScenarioLibrary, LoadsEveryFileOfAFolder)
{
    ScenarioLibrary library;
    auto errors = library.load(fixtures() + "/play");
    EXPECT_TRUE(errors.empty());
    // 0_0-2_tail is listed because labels that are only jumped to can be found like the others.
    for (const char* label : { "0_0-1", "0_0-2", "0_0-2_tail", "pages" })
        EXPECT_TRUE(library.script().findLabel(label)) << label;
}

TEST(ScenarioLibrary, DuplicateLabelAcrossFilesIsAnErrorOfTheLaterFile)
{
    ScenarioLibrary library;
    std::string folder = fixtures() + "/duplicate";
    // The error is charged to b.scenario, the later file, but also names the place of the first
    // definition, so both can be found from one line.
    auto errors = library.load(folder);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(),
        folder + "/b.scenario:4: duplicate label *0_0-1 (first at " + folder + "/a.scenario:1)");
    // The faulty file is left out as a whole; the first definition stays.
    EXPECT_FALSE(library.script().findLabel("0_0-2"));
    // findLabel gives an optional, so the ASSERT must come before it is dereferenced.
    ASSERT_TRUE(library.script().findLabel("0_0-1"));
    EXPECT_EQ(library.script().fileOf(library.script().at(*library.script().findLabel("0_0-1"))),
        folder + "/a.scenario");
}

TEST(ScenarioLibrary, FileWithErrorsIsLeftOutAndOthersLoad)
{
    ScenarioLibrary library;
    std::string folder = fixtures() + "/broken";
    auto errors = library.load(folder);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(), folder + "/god1.scenario:3: @endchoice without @choice");
    EXPECT_TRUE(library.script().findLabel("1_0-1"));
    EXPECT_FALSE(library.script().findLabel("1_0-2"));
}

TEST(ScenarioLibrary, MissingFolderIsAnError)
{
    ScenarioLibrary library;
    auto errors = library.load(fixtures() + "/no-such-folder");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("not found"), std::string::npos);
}

TEST(ScenarioLibrary, FilesNeverRunIntoEachOther)
{
    ScenarioLibrary library;
    ASSERT_TRUE(library.addSource("a.scenario", "*a\n一。\n").empty());
    // A refused file must leave nothing behind between its neighbours.
    ASSERT_TRUE(library.addSource("b.scenario", "二。\n").size() == 1u); // no label: refused
    ASSERT_TRUE(library.addSource("c.scenario", "*c\n三。\n").empty());
    const ScenarioScript& script = library.script();
    std::size_t a = *script.findLabel("a");
    EXPECT_EQ(script.at(a + 1).kind, ScenarioStatementKind::Page);
    // An End statement follows the only page of a.scenario and belongs to that file, so play
    // cannot run on into the next one.
    EXPECT_EQ(script.at(a + 2).kind, ScenarioStatementKind::End);
    EXPECT_EQ(script.fileOf(script.at(a + 2)), "a.scenario");
}
