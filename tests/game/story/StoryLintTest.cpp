/*
 * Runs the story checker on whole data directories and searches the text of its findings. The
 * untouched fixture and the bundled data must give no finding at all. The other tests copy the
 * fixture to a temporary directory, spoil or add a script or table there and expect a finding that
 * names the trouble.
 */
#include "game/story/StoryLint.h"

#include "support/TestGame.h"

#include <fstream>
#include <unistd.h>

namespace tovrin::test {
namespace {

namespace fs = std::filesystem;

// A copy of the story fixture's data set that a test may spoil.
struct SpoiltData {
    // The process id keeps test processes running side by side apart. Within one process the path
    // is the same each time, so only one SpoiltData may exist at a time.
    fs::path dir = fs::temp_directory_path() / ("tovrin-storylint-" + std::to_string(::getpid()));

    SpoiltData()
    {
        // The copy does not overwrite existing files and would throw on leftovers of an earlier
        // run, so the directory goes first.
        fs::remove_all(dir);
        fs::copy(fixturesDir() / "story" / "data", dir, fs::copy_options::recursive);
    }
    ~SpoiltData() { fs::remove_all(dir); }

    // Changes only the first occurrence. The text must be there, so an edited fixture fails the
    // case instead of leaving the data unspoilt; the assertion leaves this method only, not the
    // calling test.
    void replace(const std::string& file, const std::string& from, const std::string& to)
    {
        std::ifstream in(dir / file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / file) << text;
    }
    // Creates the file or replaces all of it; its directory must exist already.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
};

// No problems give "", and a failed comparison prints every finding on its own line.
std::string joined(const std::vector<std::string>& problems)
{
    std::string out;
    for (const auto& p : problems)
        out += p + "\n";
    return out;
}

TEST(StoryLint, TheFixtureAndTheBundledDataSetAreClean)
{
    EXPECT_EQ(joined(game::StoryLint::problems(fixturesDir() / "story" / "data")), "");
    EXPECT_EQ(joined(game::StoryLint::problems(dataDir())), "");
}

TEST(StoryLint, FindsWhatTheStoryWouldMeetInPlay)
{
    struct Case {
        const char* name;
        std::function<void(SpoiltData&)> spoil;
        const char* finding;
    };
    // A StoryTitle key joins route and story, and its chapter count tells which labels must exist:
    // key 13 covers *1_3-4, and raising key 18 from 2 to 3 chapters asks for *1_8-3.
    const Case cases[] = {
        { "a chapter label missing",
            [](SpoiltData& d) { d.replace("scenario/story.scenario", "*1_3-4\n", "*1_3-9\n"); },
            "missing scenario label *1_3-4 (chapter 4 of story 3 of route 1, StoryTitle[13])" },
        { "more chapters than labels",
            [](SpoiltData& d) { d.replace("params/StoryTitle.tsv", "18\t2\t", "18\t3\t"); },
            "missing scenario label *1_8-3" },
        { "no quiz", [](SpoiltData& d) { d.replace("scenario/story.scenario", "*Q_0_0\n", "*Q_0_1\n"); },
            "missing scenario label *Q_0_0" },
        { "an ambiguous key with neither reading written",
            [](SpoiltData& d) { d.replace("scenario/story.scenario", "*12_1-2\n", "*12_1-3\n"); },
            "missing scenario label *12_1-2 (chapter 2 of story 1 of route 12" },
        { "a script that does not parse",
            [](SpoiltData& d) { d.write("scenario/broken.scenario", "*9_9-1\n@choice\n- a\n"); },
            "broken.scenario" },
        { "a parameter a script changes is not declared",
            [](SpoiltData& d) {
                d.replace("scenario/story.scenario", "@set food += 1", "@set peaches += 1");
            },
            "parameter peaches is not declared" },
        { "a parameter a script changes is not an integer",
            [](SpoiltData& d) { d.replace("scenario/story.scenario", "@set food += 1", "@set omoide += 1"); },
            "parameter omoide is declared as string" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy, removed at the end of the turn before the next one uses
        // the same path.
        SpoiltData data;
        c.spoil(data);
        auto found = joined(game::StoryLint::problems(data.dir));
        EXPECT_NE(found.find(c.finding), std::string::npos) << found;
    }
}

TEST(StoryLint, EveryPictureAScriptNamesIsThere)
{
    SpoiltData data;
    fs::create_directories(data.dir / "images");
    for (const char* picture : { "bg_shrine", "god1", "god1_smile" })
        std::ofstream(data.dir / "images" / (std::string(picture) + ".png")) << "png";
    data.write("scenario/pictures.scenario",
        "*9_9-1\n@bg bg_shrine\n@show god1 left smile\n@show god1 normal\n一。\n"
        "@bg bg_nowhere\n@show god1 right smle\n@show god7\n二。\n");
    auto found = joined(game::StoryLint::problems(data.dir));
    EXPECT_EQ(found.find("pictures.scenario:2:"), std::string::npos) << found;
    EXPECT_EQ(found.find("pictures.scenario:3:"), std::string::npos) << found;
    EXPECT_EQ(found.find("pictures.scenario:4:"), std::string::npos) << found;
    EXPECT_NE(
        found.find("pictures.scenario:6: @bg bg_nowhere: there is no picture bg_nowhere"), std::string::npos)
        << found;
    EXPECT_NE(
        found.find("pictures.scenario:7: @show god1 smle: god1 has no face smle (no picture god1_smle)"),
        std::string::npos)
        << found;
    EXPECT_NE(found.find("pictures.scenario:8: @show god7: there is no picture god7"), std::string::npos)
        << found;
}

} // namespace
} // namespace tovrin::test
