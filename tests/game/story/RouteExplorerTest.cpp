#include "game/story/RouteExplorer.h"

#include "game/story/StoryFixture.h"
#include "support/TestGame.h"

#include <fstream>
#include <unistd.h>

namespace tovrin::test {
namespace {

// A data set with a one-chapter common route, a god whose first chapter's
// choice gives `bestAnswer` affection, and that god's two endings.
// `godChapter`, when given, replaces the god's chapter (the lines after its label).
std::filesystem::path writeDataSet(const std::string& name, int bestAnswer,
    const std::string& godsUnlocked = "1", const std::string& commonChapter = "[a] hello\n",
    const std::string& godChapter = "")
{
    auto dir = std::filesystem::temp_directory_path()
        / ("tovrin-explore-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "params");
    std::filesystem::create_directories(dir / "scenario");
    std::ofstream(dir / "params" / "params.tsv")
        << "name\ttype\tvalue\n"
           "chara_id\tint\t0\nlast_story_ld\tint\t0\nlove_guage\tint\t0\n"
           "selectHenFlag\tbool\tfalse\nselectHen\tint\t0\nHenCount\tint\t1\n";
    std::ofstream story(dir / "params" / "StoryTitle.tsv");
    story << "key\tchapterCount:int\tNextFlag:bool\tselectHenFlag:bool\tselectCharaFlag:bool\tkaihouHen:"
             "string\t"
             "kaihouChara:string\tlastStoryFlag:bool\ttitle:string\n";
    story << "00\t1\tfalse\tfalse\ttrue\t0\t" << godsUnlocked << "\tfalse\tcommon\n";
    for (int s = 0; s <= 8; ++s)
        story << "1" << s << "\t" << (s == 0 ? 1 : 0) << "\ttrue\tfalse\tfalse\t0\t0\tfalse\tstory\n";
    story
        << "19\t0\tfalse\tfalse\tfalse\t0\t0\ttrue\tnormal\n110\t0\tfalse\tfalse\tfalse\t0\t0\ttrue\thappy\n";
    story.close();
    std::ofstream(dir / "params" / "CharaSentaku.tsv")
        << "key\tCharaName:string\tKaihou:bool\n0\tcommon\ttrue\n1\tgod\tfalse\n";
    std::ofstream(dir / "params" / "PartSentaku.tsv")
        << "key\tStoryId:int\tKaihou:bool\tCharaIdLeft:int\tCharaIdRight:int\n0\t0\ttrue\t1\t1\n";
    std::ofstream(dir / "scenario" / "test.scenario")
        << "*0_0-1\n"
        << commonChapter << "@end\n*1_0-1\n"
        << (godChapter.empty() ? "@choice\n- good\n  @set love_guage += " + std::to_string(bestAnswer)
                       + "\n- bad\n  @set love_guage -= 2\n@endchoice\n"
                               : godChapter)
        << "@end\n*Q_0_0\nquiz\n@end\n";
    return dir;
}

TEST(RouteExplorer, ReportsTheAffectionRangeAndWhetherTheHappyEndingCanBeReached)
{
    struct Case {
        int bestAnswer;
        bool happy;
    } cases[] = { { 23, false }, { 24, true } };
    for (auto& c : cases) {
        auto dir = writeDataSet(std::to_string(c.bestAnswer), c.bestAnswer);
        TestGame game(
            dir, std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests/fixtures/explore/empty-scene.json");
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        game::RouteExplorer explorer(game.params(), game.scenario(), game.log());
        auto report = explorer.explore();
        ASSERT_EQ(report.endings.size(), 1u) << report.text();
        auto& ending = report.endings[0];
        EXPECT_EQ(ending.minAffection, -2);
        EXPECT_EQ(ending.maxAffection, c.bestAnswer);
        EXPECT_TRUE(ending.normalReachable);
        EXPECT_EQ(ending.happyReachable, c.happy) << report.text();
        EXPECT_EQ(report.endingsReachable(), c.happy);
        EXPECT_EQ(report.reachedStories.count("110"), c.happy ? 1u : 0u);
        std::filesystem::remove_all(dir);
    }
}

// The story player and the explorer read an unlock list by the same rule: a
// god a list opens is played by the explorer and opened by the player alike,
// and a piece that is no number is named by both, never thrown on.
TEST(RouteExplorer, TakesTheSameUnlockListsAsTheStoryPlayer)
{
    struct Case {
        const char* list;
        bool opensGod1;
        const char* rejected;
    };
    const Case cases[] = {
        { "1", true, nullptr },
        { "0, 1 ", true, nullptr },
        { "1,99999999999999999999", true, "99999999999999999999" },
        { "99999999999999999999", false, "99999999999999999999" },
        { "x", false, "x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The explorer: the common story's god choice opens god 1 or nothing.
        auto dir = writeDataSet("unlock", 24, c.list);
        TestGame explored(
            dir, std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests/fixtures/explore/empty-scene.json");
        ASSERT_TRUE(explored.loaded()) << explored.loadErrors();
        auto report = game::RouteExplorer(explored.params(), explored.scenario(), explored.log()).explore();
        EXPECT_EQ(report.reachedStories.count("10"), c.opensGod1 ? 1u : 0u) << report.text();
        EXPECT_EQ(
            report.text().find(c.rejected ? c.rejected : "\x01") != std::string::npos, c.rejected != nullptr)
            << report.text();
        std::filesystem::remove_all(dir);

        // The story player at the end of a story that asks for a god.
        StoryFixture f;
        f.params().SetParam("StoryTitle[12].NextFlag", false);
        f.params().SetParam("StoryTitle[12].selectCharaFlag", true);
        f.params().SetParam("StoryTitle[12].kaihouChara", std::string(c.list));
        f.position(1, 2, 5);
        ASSERT_EQ(f.startTurn(), "");
        EXPECT_EQ(f.params().GetBool("CharaSentaku[1].Kaihou"), c.opensGod1);
        EXPECT_TRUE(f.active("Selections"));
        EXPECT_EQ(f.game->log().recordedContains(c.rejected ? c.rejected : "\x01"), c.rejected != nullptr);
    }
}

// A chapter's length is the pages one run shows: only the picked option's
// pages, and a callback's pages only when its condition holds. The shortest
// and longest path are both known, and a chapter under the minimum on its
// shortest path or over the maximum on its longest is named; the quiz is no
// chapter.
TEST(RouteExplorer, MeasuresEveryChapterOnItsShortestAndLongestPath)
{
    std::string common;
    for (int i = 0; i < game::RouteExplorer::MinChapterPages; ++i)
        common += "page " + std::to_string(i) + "\n";
    const std::string god = "[a] one\n"
                            "@choice\n"
                            "- long\n"
                            "  @set love_guage += 24\n"
                            "  [a] two\n"
                            "  [a] three\n"
                            "  [a] four\n"
                            "- short\n"
                            "  [a] two\n"
                            "@endchoice\n"
                            "@if love_guage >= 24\n"
                            "  [a] remembered\n"
                            "@endif\n"
                            "[a] last\n";
    auto dir = writeDataSet("pages", 0, "1", common, god);
    TestGame game(dir, std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests/fixtures/explore/empty-scene.json");
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto report = game::RouteExplorer(game.params(), game.scenario(), game.log()).explore();

    struct Case {
        const char* label;
        int shortest;
        int longest;
    } cases[] = {
        { "0_0-1", game::RouteExplorer::MinChapterPages, game::RouteExplorer::MinChapterPages },
        { "1_0-1", 3, 6 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(report.pages.count(c.label), 1u) << report.pagesText();
        EXPECT_EQ(report.pages.at(c.label).shortest, c.shortest);
        EXPECT_EQ(report.pages.at(c.label).longest, c.longest);
    }
    EXPECT_EQ(report.pages.count("Q_0_0"), 0u);
    auto warnings = report.lengthWarnings();
    ASSERT_EQ(warnings.size(), 1u) << report.text();
    EXPECT_NE(warnings[0].find("*1_0-1 is 3 pages long on its shortest path"), std::string::npos)
        << warnings[0];
    EXPECT_NE(report.text().find("warning: the chapter *1_0-1"), std::string::npos) << report.text();
    std::filesystem::remove_all(dir);

    // A chapter over the maximum is named by its longest path.
    std::string longGod = god;
    for (int i = 0; i < game::RouteExplorer::MaxChapterPages; ++i)
        longGod += "more " + std::to_string(i) + "\n";
    dir = writeDataSet("long-pages", 0, "1", common, longGod);
    TestGame longGame(
        dir, std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests/fixtures/explore/empty-scene.json");
    ASSERT_TRUE(longGame.loaded()) << longGame.loadErrors();
    report = game::RouteExplorer(longGame.params(), longGame.scenario(), longGame.log()).explore();
    warnings = report.lengthWarnings();
    ASSERT_EQ(warnings.size(), 1u) << report.text();
    EXPECT_NE(warnings[0].find("is " + std::to_string(6 + game::RouteExplorer::MaxChapterPages)
                  + " pages long on its longest path"),
        std::string::npos)
        << warnings[0];
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tovrin::test
