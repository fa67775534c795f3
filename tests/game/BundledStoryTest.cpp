// Checks the bundled story against the rules the game's screens rely on but
// the loader cannot see: every story has its chapter labels, each route can be
// walked from its start to its endings, the story maps and the home screen's
// talk lines have what they read, and the happy ending is earned by good
// answers and missed by poor ones. A writer who breaks one of these gets a
// failure naming the story or label.

#include "platform/params/ParamDeclarations.h"
#include "platform/scenario/ScenarioLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

namespace tovrin::game {
namespace {

// Affection the last test measures against: the best answers must total 26 to 32, and random ones
// must average below 12.
constexpr int HappyThreshold = 24;
// Last story of a god's route before its endings, which are stories 9 and 10.
constexpr int GateStory = 8;

std::filesystem::path dataDir()
{
    // An unset and an empty variable both fall back to the data directory in the source tree.
    const char* env = std::getenv("TOVRIN_DATA_DIR");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
}

class BundledStory : public ::testing::Test {
protected:
    // The data set and the scenario are loaded once and shared by all tests of the suite, so tests
    // must only read them.
    static void SetUpTestSuite()
    {
        s_params = new ParamDeclarations(ParamDeclarations::loadDataSet(dataDir()));
        s_scenario = new ScenarioLibrary();
        s_scenario->load((dataDir() / "scenario").string());
    }
    static void TearDownTestSuite()
    {
        delete s_params;
        delete s_scenario;
    }

    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so the tests can count on data
        // that loaded without errors.
        ASSERT_TRUE(s_params->ok()) << s_params->errors().front().text();
        ASSERT_TRUE(s_scenario->errors().empty()) << s_scenario->errors().front().text();
    }

    // The declared initial value, or nothing if the name is not declared. hasStory() relies on the
    // empty result to find out whether a story exists.
    static std::optional<ParamValue> value(const std::string& name)
    {
        auto* d = s_params->find(name);
        if (!d)
            return std::nullopt;
        return d->initial;
    }
    // A missing name or a value of another type is recorded as a failure under its name and read
    // as 0, so the test goes on. boolOf() and textOf() do the same with false and an empty string.
    static int intOf(const std::string& name)
    {
        auto v = value(name);
        EXPECT_TRUE(v && std::holds_alternative<std::int32_t>(*v)) << name;
        return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : 0;
    }
    static bool boolOf(const std::string& name)
    {
        auto v = value(name);
        EXPECT_TRUE(v && std::holds_alternative<bool>(*v)) << name;
        return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
    }
    static std::string textOf(const std::string& name)
    {
        auto v = value(name);
        EXPECT_TRUE(v && std::holds_alternative<std::string>(*v)) << name;
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
    }
    // Route and story number are joined without a separator: route 12, story 1 gives
    // StoryTitle[121]. splitKey() is the way back.
    static std::string story(int route, int storyNumber, const std::string& field)
    {
        return "StoryTitle[" + std::to_string(route) + std::to_string(storyNumber) + "]." + field;
    }
    static bool hasStory(int route, int storyNumber)
    {
        return value(story(route, storyNumber, "title")).has_value();
    }
    // Row keys must be numbers, as std::stoi throws on anything else.
    static std::vector<int> routes()
    {
        std::vector<int> ids;
        for (const auto& row : s_params->table("CharaSentaku")->rows)
            ids.push_back(std::stoi(row.key));
        return ids;
    }
    // The route and story a StoryTitle key stands for: the longest route id
    // that begins the key (so 121 is route 12 story 1, 110 is route 1 story 10).
    static std::pair<int, int> splitKey(const std::string& key)
    {
        std::optional<std::pair<int, int>> best;
        std::size_t bestLength = 0;
        for (int id : routes()) {
            std::string prefix = std::to_string(id);
            // The min keeps substr() in range when the route id is longer than the key; the rest
            // is then empty and the id is turned down below.
            std::string rest = key.substr(std::min(prefix.size(), key.size()));
            // A story number has no leading zero. For the key 100, route 1 would leave "00" and is
            // rejected, while a route 10 would leave "0" and fits.
            bool canonical = !rest.empty() && (rest == "0" || rest[0] != '0');
            if (key.starts_with(prefix) && canonical && prefix.size() > bestLength) {
                best = std::pair { id, std::stoi(rest) };
                bestLength = prefix.size();
            }
        }
        EXPECT_TRUE(best.has_value()) << "StoryTitle[" << key << "] belongs to no route";
        return best.value_or(std::pair { -1, -1 });
    }

    // Affection a chapter can add: the best, the worst and the mean over
    // uniformly random answers, following choices, branches and jumps.
    struct Gain {
        double best = 0, worst = 0, mean = 0;
    };
    // Walks the script from a statement until an End, the next label or the end of the script, and
    // adds up the changes to love_guage. Choices and conditions are followed by recursion. The
    // depth grows with each of these and with each jump, and at 64 the walk stops with what it has
    // so far.
    static Gain gainFrom(std::size_t at, int depth = 0)
    {
        const auto& script = s_scenario->script();
        Gain g;
        while (at < script.size() && depth < 64) {
            const auto& st = script.at(at);
            using K = ScenarioStatementKind;
            if (st.kind == K::End || st.kind == K::Label)
                return g;
            if (st.kind == K::Set && st.name == "love_guage") {
                // Only additions and subtractions count; any other operation on the variable adds
                // 0.
                double d = st.setOp == ScenarioSetOp::Add ? st.value
                    : st.setOp == ScenarioSetOp::Subtract ? -st.value
                                                          : 0;
                g.best += d, g.worst += d, g.mean += d;
            } else if (st.kind == K::Choice || st.kind == K::If) {
                // An If is walked both ways without looking at its condition, and each way counts
                // as equally likely. Two options worth +2 and -1 give best 2, worst -1 and mean
                // 0.5.
                std::vector<Gain> ways;
                if (st.kind == K::Choice)
                    for (const auto& o : st.options)
                        ways.push_back(gainFrom(o.start, depth + 1));
                else
                    ways = { gainFrom(at + 1, depth + 1), gainFrom(st.target, depth + 1) };
                // The extreme start values make sure that the first way replaces them.
                Gain m { -1e9, 1e9, 0 };
                for (auto& w : ways)
                    m.best = std::max(m.best, w.best), m.worst = std::min(m.worst, w.worst),
                    m.mean += w.mean / ways.size();
                g.best += m.best, g.worst += m.worst, g.mean += m.mean;
                // Each way has already been walked to the end of the chapter, including what
                // follows the branch, so going on from here would count those statements twice.
                return g;
            } else if (st.kind == K::Goto) {
                at = st.target;
                continue;
            } else if (st.kind == K::Jump) {
                auto target = script.findLabel(st.name);
                if (!target)
                    return g;
                // Starts after the label, because a label ends the walk. chapterGain() adds 1 for
                // the same reason.
                at = *target + 1;
                ++depth;
                continue;
            }
            ++at;
        }
        return g;
    }
    // A missing label is recorded as a failure and counts as no gain.
    static Gain chapterGain(const std::string& label)
    {
        auto at = s_scenario->script().findLabel(label);
        EXPECT_TRUE(at.has_value()) << label;
        return at ? gainFrom(*at + 1) : Gain {};
    }
    // Adds up the chapters, numbered from 1, whose labels look like 12_1-2 for route 12, story 1,
    // chapter 2. Best, worst and mean can each be summed because every chapter is measured on its
    // own.
    static Gain storyGain(int route, int storyNumber)
    {
        Gain sum;
        int chapters = intOf(story(route, storyNumber, "chapterCount"));
        for (int ch = 1; ch <= chapters; ++ch) {
            auto g = chapterGain(
                std::to_string(route) + "_" + std::to_string(storyNumber) + "-" + std::to_string(ch));
            sum.best += g.best, sum.worst += g.worst, sum.mean += g.mean;
        }
        return sum;
    }
    // Gods that a finished common-route story unlocks.
    static std::vector<int> unlockedGods()
    {
        // The set drops gods that several stories unlock and returns them in ascending order.
        std::set<int> gods;
        for (const auto& row : s_params->table("StoryTitle")->rows) {
            // The field is a comma-separated list in which 0 stands for no god: "3,0,5" yields 3
            // and 5.
            std::stringstream list(textOf("StoryTitle[" + row.key + "].kaihouChara"));
            for (std::string piece; std::getline(list, piece, ',');)
                if (piece != "0")
                    gods.insert(std::stoi(piece));
        }
        return { gods.begin(), gods.end() };
    }

    static inline ParamDeclarations* s_params = nullptr;
    static inline ScenarioLibrary* s_scenario = nullptr;
};

TEST_F(BundledStory, EveryStoryHasAllItsChapterLabels)
{
    for (const auto& row : s_params->table("StoryTitle")->rows) {
        // The key has to be split first, since the labels separate route and story with an
        // underscore and the key does not.
        auto [route, number] = splitKey(row.key);
        int chapters = intOf("StoryTitle[" + row.key + "].chapterCount");
        EXPECT_GE(chapters, 1) << "StoryTitle[" << row.key << "]";
        for (int ch = 1; ch <= chapters; ++ch) {
            std::string label
                = std::to_string(route) + "_" + std::to_string(number) + "-" + std::to_string(ch);
            EXPECT_TRUE(s_scenario->script().findLabel(label))
                << "no label *" << label << " for StoryTitle[" << row.key << "]";
        }
    }
    // The quiz and the two-in-one panel's fixed start.
    EXPECT_TRUE(s_scenario->script().findLabel("Q_0_0"));
    EXPECT_TRUE(hasStory(12, 1));
}

TEST_F(BundledStory, EachRouteLeadsFromItsStartToItsChoices)
{
    // The common route of every unlocked part runs on to a god choice.
    for (const auto& row : s_params->table("PartSentaku")->rows) {
        if (!boolOf("PartSentaku[" + row.key + "].Kaihou"))
            continue;
        int s = intOf("PartSentaku[" + row.key + "].StoryId");
        // Follows the common route to the first story without NextFlag. hasStory() is asked first,
        // because boolOf() would record a failure for a story that does not exist. If the stories
        // run out before the flag does, the assertion below catches it.
        for (; hasStory(0, s) && boolOf(story(0, s, "NextFlag")); ++s) { }
        ASSERT_TRUE(hasStory(0, s)) << "part " << row.key << ": the common route runs out at story " << s;
        EXPECT_TRUE(boolOf(story(0, s, "selectCharaFlag")) || boolOf(story(0, s, "selectHenFlag")))
            << "part " << row.key << ": common story " << s << " ends with no choice";
        // Both gods a part offers need a row of their own to be shown from.
        for (int god : { intOf("PartSentaku[" + row.key + "].CharaIdLeft"),
                 intOf("PartSentaku[" + row.key + "].CharaIdRight") })
            EXPECT_TRUE(value("CharaSentaku[" + std::to_string(god) + "].AboutChara"))
                << "part " << row.key << " god " << god;
    }
    // A god's route: stories 0 to 8 in a row, then the two one-chapter endings
    // (each chapter of an ending is preceded by the ending choice, which only
    // offers its buttons after story 8).
    auto gods = unlockedGods();
    // With no gods the loop below would check nothing and the test would pass.
    ASSERT_FALSE(gods.empty());
    for (int god : gods) {
        // Story 8 must carry NextFlag too, as it leads on to the endings.
        for (int s = 0; s <= GateStory; ++s) {
            ASSERT_TRUE(hasStory(god, s)) << "god " << god << " story " << s;
            EXPECT_TRUE(boolOf(story(god, s, "NextFlag"))) << "god " << god << " story " << s;
            EXPECT_FALSE(boolOf(story(god, s, "lastStoryFlag"))) << "god " << god << " story " << s;
        }
        for (int ending : { 9, 10 }) {
            ASSERT_TRUE(hasStory(god, ending)) << "god " << god << " ending " << ending;
            EXPECT_TRUE(boolOf(story(god, ending, "lastStoryFlag"))) << "god " << god << " ending " << ending;
            EXPECT_EQ(intOf(story(god, ending, "chapterCount")), 1) << "god " << god << " ending " << ending;
        }
    }
}

TEST_F(BundledStory, StoryMapsAndTalkLinesHaveWhatTheScreensRead)
{
    for (int route : routes()) {
        std::string r = std::to_string(route);
        // Rows are matched through splitKey() and not by prefix, or story 121 of route 12 would
        // also count for route 1.
        bool hasStories = std::any_of(s_params->table("StoryTitle")->rows.begin(),
            s_params->table("StoryTitle")->rows.end(),
            [&](const TableRow& row) { return splitKey(row.key).first == route; });
        if (hasStories) {
            int part = intOf("CharaSentaku[" + r + "].StoryPart");
            // The map shows this many stories counted from 0, so a count of 3 needs stories 0, 1
            // and 2.
            int shown = intOf("PartSentaku[" + std::to_string(part) + "].StoryCount");
            for (int i = 0; i < shown; ++i)
                EXPECT_TRUE(hasStory(route, i)) << "the story map of route " << r << " shows story " << i;
        }
        // The home screen draws one line at random; a route without lines
        // or with broken JSON cannot be shown.
        auto doc = nlohmann::json::parse(textOf("CharaSentaku[" + r + "].serif"), nullptr, false);
        // The parser was told not to throw, so broken JSON shows up here as a discarded value. The
        // test has to stop then, because the lines below look inside the document.
        ASSERT_FALSE(doc.is_discarded()) << "CharaSentaku[" << r << "].serif is not JSON";
        ASSERT_TRUE(doc.contains("titleCharaTalks") && doc["titleCharaTalks"].is_array()) << r;
        EXPECT_FALSE(doc["titleCharaTalks"].empty()) << r;
        for (const auto& line : doc["titleCharaTalks"])
            EXPECT_TRUE(
                line.contains("talk") && line["talk"].is_string() && !line["talk"].get<std::string>().empty())
                << r;
    }
}

TEST_F(BundledStory, TheHappyEndingNeedsMostlyGoodAnswers)
{
    Gain common;
    // Takes in the common stories from the start of part 0 up to the first gap in the numbering.
    for (int s = intOf("PartSentaku[0].StoryId"); hasStory(0, s); ++s) {
        auto g = storyGain(0, s);
        common.best += g.best, common.worst += g.worst, common.mean += g.mean;
    }
    for (int god : unlockedGods()) {
        // Every god's total starts from the common route. The endings are left out, as they come
        // after the affection has been earned.
        Gain total = common;
        for (int s = 0; s <= GateStory; ++s) {
            auto g = storyGain(god, s);
            total.best += g.best, total.worst += g.worst, total.mean += g.mean;
        }
        // The margin of 2 leaves room for a small slip: the best total must be at least 26, and
        // the next check caps it at 32.
        EXPECT_GE(total.best, HappyThreshold + 2)
            << "god " << god << ": the best answers barely reach the happy ending";
        EXPECT_LE(total.best, HappyThreshold + 8) << "god " << god << ": the happy ending is too easy";
        EXPECT_LT(total.mean, HappyThreshold / 2.0)
            << "god " << god << ": random answers come close to the happy ending";
        // Poor answers must cost affection overall, not merely fail to earn it.
        EXPECT_LT(total.worst, 0) << "god " << god;
    }
}

} // namespace
} // namespace tovrin::game
