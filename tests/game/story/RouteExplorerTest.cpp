#include "game/story/RouteExplorer.h"

#include "support/TestGame.h"

#include <fstream>
#include <unistd.h>

namespace tovrin::test {
namespace {

// A data set with a one-chapter common route, a god whose first chapter's
// choice gives `bestAnswer` affection, and that god's two endings.
std::filesystem::path writeDataSet(const std::string& name, int bestAnswer)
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
    story << "00\t1\tfalse\tfalse\ttrue\t0\t1\tfalse\tcommon\n";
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
        << "*0_0-1\n[a] hello\n@end\n*1_0-1\n@choice\n- good\n  @set love_guage += " << bestAnswer
        << "\n- bad\n  @set love_guage -= 2\n@endchoice\n@end\n*Q_0_0\nquiz\n@end\n";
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

} // namespace
} // namespace tovrin::test
