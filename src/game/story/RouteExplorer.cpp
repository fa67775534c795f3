/*
 * Walks a story data set with the scenario engine and collects which stories and endings come up
 * and with which affection. explore() lists what the data declares and then follows the routes:
 * walkFrom() goes from story to story, playStory() runs a story's chapters, and outcomes() plays
 * one chapter for one starting value through its choices. Results gather in the ExploreReport,
 * while unlocked parts and gods, ending ranges and chapter outcomes stay in the object and are
 * shared by the branches of the walk. The runs write to the parameter store they are given.
 */
#include "game/story/RouteExplorer.h"

#include "game/state/RouteRules.h"
#include "game/state/StoryKey.h"
#include "game/story/Quiz.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace tovrin::game {

namespace {
constexpr int NormalEnding = 9;
constexpr int HappyEnding = 10;
constexpr int MaxPathsPerChapter = 512;
// Counted per turn of the run loop; with updates of 1/30 second this lets a scenario run for about
// 6,667 seconds of its own time before it counts as not ending.
constexpr int MaxStepsPerRun = 200000;

} // namespace

bool ExploreReport::endingsReachable() const
{
    for (auto& e : endings)
        if (!e.normalReachable || !e.happyReachable)
            return false;
    return !endings.empty();
}

std::string ExploreReport::text() const
{
    std::ostringstream out;
    for (auto& e : endings) {
        out << "route " << e.route << " (" << e.name << "): ";
        if (!e.choiceReached) {
            out << "the ending choice cannot be reached\n";
            continue;
        }
        out << "affection at the ending choice " << e.minAffection << " to " << e.maxAffection
            << "; normal ending " << (e.normalReachable ? "reachable" : "NOT reachable") << "; happy ending "
            << (e.happyReachable ? "reachable" : "NOT reachable") << " (needs "
            << RouteExplorer::HappyThreshold << ")\n";
    }
    std::vector<std::string> unreached;
    for (auto& k : declaredStories)
        if (!reachedStories.count(k))
            unreached.push_back(k);
    out << reachedStories.size() << " of " << declaredStories.size() << " stories reachable";
    if (!unreached.empty()) {
        out << "; not reached:";
        for (auto& k : unreached)
            out << " StoryTitle[" << k << "]";
    }
    out << "\n" << chaptersPlayed << " chapter runs\n";
    for (auto& p : problems)
        out << "problem: " << p << "\n";
    for (auto& s : lengthWarnings())
        out << "warning: " << s << "\n";
    return out.str();
}

// Lengths of exactly 25 and 40 pass. A chapter with 20 pages on its shortest path and 45 on its
// longest gets two warnings.
std::vector<std::string> ExploreReport::lengthWarnings() const
{
    std::vector<std::string> out;
    for (auto& [label, length] : pages) {
        if (length.shortest < RouteExplorer::MinChapterPages)
            out.push_back("the chapter *" + label + " is " + std::to_string(length.shortest)
                + " pages long on its shortest path (a chapter has at least "
                + std::to_string(RouteExplorer::MinChapterPages) + ")");
        if (length.longest > RouteExplorer::MaxChapterPages)
            out.push_back("the chapter *" + label + " is " + std::to_string(length.longest)
                + " pages long on its longest path (a chapter has at most "
                + std::to_string(RouteExplorer::MaxChapterPages) + ")");
    }
    return out;
}

std::string ExploreReport::pagesText() const
{
    std::ostringstream out;
    out << "chapter      shortest longest\n";
    for (auto& [label, length] : pages)
        out << std::left << std::setw(13) << ("*" + label) << std::right << std::setw(8) << length.shortest
            << std::setw(8) << length.longest << "\n";
    return out.str();
}

RouteExplorer::RouteExplorer(ParamStore& params, ScenarioEngine& engine, Log& log)
    : m_params(params)
    , m_engine(engine)
    , m_log(log)
{ }

bool RouteExplorer::storyExists(int route, int story) const
{
    return m_params.has(StoryKey::storyField(route, story, "chapterCount"));
}

// Results are kept per label and entry value, so a second call plays nothing and adds nothing to
// the report. The returned reference stays valid while later entries are added, as std::map does
// not move its elements.
const std::set<int>& RouteExplorer::outcomes(const std::string& label, int value, ExploreReport& report)
{
    auto memo = m_outcomes.find({ label, value });
    if (memo != m_outcomes.end())
        return memo->second;
    std::set<int> results;
    // Depth-first over the choice sequences: a run that meets a choice beyond
    // its prefix ends there and queues one prefix per option.
    std::vector<std::vector<int>> pending { {} };
    int paths = 0;
    // With two options at the first choice and three at each second one, 1 + 2 + 6 = 9 runs are
    // made for six full paths, and all nine count towards the limit and chaptersPlayed.
    while (!pending.empty() && paths < MaxPathsPerChapter) {
        auto prefix = pending.back();
        pending.pop_back();
        ++paths;
        ++report.chaptersPlayed;
        m_params.SetParam("love_guage", value);
        m_engine.StartScenario(label);
        m_engine.SetSkipMode(true);
        size_t depth = 0;
        int steps = 0;
        bool branched = false;
        while (!m_engine.IsScenarioEnded() && steps++ < MaxStepsPerRun) {
            if (m_engine.choiceShown()) {
                if (depth < prefix.size()) {
                    m_engine.choose(prefix[depth++]);
                    continue;
                }
                auto count = static_cast<int>(m_engine.choiceOptions().size());
                // Pushed from last to first, because the stack hands back the newest prefix and
                // option 0 is then tried first.
                for (int i = count - 1; i >= 0; --i) {
                    auto next = prefix;
                    next.push_back(i);
                    pending.push_back(std::move(next));
                }
                m_engine.EndScenario();
                branched = true;
                break;
            }
            m_engine.update(1.0 / 30);
        }
        // A run cut off at an open choice has no final affection or page count, so nothing of it
        // is recorded.
        if (branched)
            continue;
        if (!m_engine.IsScenarioEnded()) {
            report.problems.push_back("the scenario " + label + " does not end");
            m_engine.EndScenario();
            continue;
        }
        results.insert(m_params.GetInt("love_guage"));
        if (label != Quiz::quizLabel) {
            // The backlog size stands for the pages of this run; runs of 28, 33 and 26 leave 26 as
            // shortest and 33 as longest.
            int shown = static_cast<int>(m_engine.backlog().size());
            auto [entry, added] = report.pages.try_emplace(label, ChapterPages { shown, shown });
            if (!added) {
                entry->second.shortest = std::min(entry->second.shortest, shown);
                entry->second.longest = std::max(entry->second.longest, shown);
            }
        }
    }
    if (paths >= MaxPathsPerChapter)
        report.problems.push_back("the scenario " + label + " has more than "
            + std::to_string(MaxPathsPerChapter)
            + " paths through its choices; only the first were explored");
    return m_outcomes[{ label, value }] = std::move(results);
}

// Carries the set of possible affection values through the chapters. With {0, 2} going in, 0
// ending as 0 or 2 and 2 ending as 2 or 4, the next chapter is entered with {0, 2, 4}.
std::set<int> RouteExplorer::playStory(int route, int story, std::set<int> values, ExploreReport& report)
{
    report.reachedStories.insert(StoryKey::of(route, story));
    int chapters = m_params.GetInt(StoryKey::storyField(route, story, "chapterCount"));
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        std::string label = StoryKey::chapterLabel(route, story, chapter);
        if (!m_engine.library().script().findLabel(label)) {
            report.problems.push_back("missing scenario label *" + label);
            continue;
        }
        std::set<int> next;
        for (int v : values)
            for (int out : outcomes(label, v, report))
                next.insert(out);
        // When no run of a chapter ended, the values from before it are kept, so the walk does not
        // go on with an emptied set.
        if (!next.empty())
            values = std::move(next);
    }
    return values;
}

// Follows one line of stories in the loop and recurses where the road forks. The depth grows with
// both, and the walk stops at 64 or at a story without a chapterCount.
void RouteExplorer::walkFrom(int route, int story, std::set<int> values, std::set<std::string>& visited,
    ExploreReport& report, int depth)
{
    while (storyExists(route, story) && depth < 64) {
        std::string k = StoryKey::of(route, story);
        // A story reached again with no new affection values adds nothing.
        std::string state = k + ":" + std::to_string(values.empty() ? 0 : *values.begin()) + ".."
            + std::to_string(values.empty() ? 0 : *values.rbegin());
        // The state names the story and its lowest and highest value, for instance "03:0..4", and
        // the set is shared by the branches; this is what ends a walk that comes round to earlier
        // stories.
        if (!visited.insert(state).second)
            return;
        values = playStory(route, story, values, report);
        // Passing the chapter count as the current chapter asks for the step after the story's
        // last chapter.
        RouteStep step = RouteRules::next(
            m_params, route, story, m_params.GetInt(StoryKey::storyField(route, story, "chapterCount")));
        if (step.kind == RouteStep::Kind::NextStory) {
            int next = step.story;
            if (step.endingChoice && storyExists(route, next)) {
                // This reference is used again after the nested walk below, which may add other
                // routes; std::map keeps it valid.
                auto& ending = m_endings[route];
                ending.route = route;
                ending.name = m_params.GetString(StoryKey::charaField(route, "CharaName"));
                ending.choiceReached = true;
                int lo = *values.begin();
                int hi = *values.rbegin();
                if (!ending.normalReachable) {
                    ending.minAffection = lo;
                    ending.maxAffection = hi;
                } else {
                    ending.minAffection = std::min(ending.minAffection, lo);
                    ending.maxAffection = std::max(ending.maxAffection, hi);
                }
                if (storyExists(route, NormalEnding)) {
                    ending.normalReachable = true;
                    walkFrom(route, NormalEnding, values, visited, report, depth + 1);
                }
                std::set<int> happy;
                for (int v : values)
                    if (v >= HappyThreshold)
                        happy.insert(v);
                if (!happy.empty() && storyExists(route, HappyEnding)) {
                    ending.happyReachable = true;
                    walkFrom(route, HappyEnding, happy, visited, report, depth + 1);
                }
                return;
            }
            story = next;
            ++depth;
            continue;
        }
        // Unlocks are added before the choices below look at them, and stay for the rest of the
        // exploration.
        m_unlockedParts.insert(step.parts.ids.begin(), step.parts.ids.end());
        m_unlockedGods.insert(step.gods.ids.begin(), step.gods.ids.end());
        for (auto [list, name] :
            { std::pair { &step.parts, "kaihouHen" }, std::pair { &step.gods, "kaihouChara" } })
            for (const auto& piece : list->rejected)
                report.problems.push_back(StoryKey::storyField(route, story, name) + " names \"" + piece
                    + "\", which is not a number");
        if (step.kind == RouteStep::Kind::PartChoice)
            partChoice(visited, report, depth + 1);
        else if (step.kind == RouteStep::Kind::GodChoice)
            godChoice(m_currentPart, values, visited, report, depth + 1);
        return;
    }
}

// A part counts as open by its parameter or by an unlock met earlier in the walk. Each open part
// starts on route 0 with affection 0, whatever the values were before.
void RouteExplorer::partChoice(std::set<std::string>& visited, ExploreReport& report, int depth)
{
    for (int p = 0; p < m_params.GetInt("HenCount"); ++p) {
        if (!m_params.GetBool(StoryKey::partField(p, "Kaihou")) && !m_unlockedParts.count(p))
            continue;
        // Set anew for each part, since the walk of the previous one can pass through another part
        // choice and change it.
        m_currentPart = p;
        walkFrom(0, m_params.GetInt(StoryKey::partField(p, "StoryId")), { 0 }, visited, report, depth);
    }
}

// The part comes by value, so both sides belong to the same part even if the first walk moves
// m_currentPart. A god unlocked during that first walk is already open for the second side.
void RouteExplorer::godChoice(
    int part, std::set<int> values, std::set<std::string>& visited, ExploreReport& report, int depth)
{
    for (const char* side : { "CharaIdLeft", "CharaIdRight" }) {
        int god = m_params.GetInt(StoryKey::partField(part, side));
        if (!m_params.GetBool(StoryKey::charaField(god, "Kaihou")) && !m_unlockedGods.count(god))
            continue;
        walkFrom(god, 0, values, visited, report, depth);
    }
}

ExploreReport RouteExplorer::explore()
{
    ExploreReport report;
    for (auto& name : m_params.names()) {
        if (auto key = StoryKey::rowKey(name, "StoryTitle", "chapterCount"))
            report.declaredStories.insert(std::string(*key));
    }
    // Gods with ending stories must reach both endings.
    for (auto& name : m_params.names()) {
        auto key = StoryKey::rowKey(name, "CharaSentaku", "CharaName");
        if (!key)
            continue;
        // A row key that is not a number is no route (the lint names it).
        std::string_view rowKey = *key;
        int route = 0;
        // The whole key must be read as a number; "12a" stops at the "a" and is skipped.
        auto [end, error] = std::from_chars(rowKey.data(), rowKey.data() + rowKey.size(), route);
        if (error != std::errc() || end != rowKey.data() + rowKey.size())
            continue;
        if (route != 0 && storyExists(route, NormalEnding) && storyExists(route, HappyEnding)) {
            auto& ending = m_endings[route];
            ending.route = route;
            ending.name = m_params.GetString(name);
        }
    }
    // Set before the first walk, as outcomes() plays its runs in skip mode.
    m_engine.settings().skipReadPagesOnly = false;
    std::set<std::string> visited;
    // Needed when the first walk leads to a god choice before partChoice() has set a part.
    m_currentPart = m_params.GetInt("selectHen");
    int startRoute = m_params.GetInt("chara_id");
    int startStory = m_params.GetInt("last_story_ld");
    // A part choice still pending in the stored state takes the place of the stored route and
    // story.
    if (m_params.GetBool("selectHenFlag"))
        partChoice(visited, report, 0);
    else
        walkFrom(startRoute, startStory, { m_params.GetInt("love_guage") }, visited, report, 0);
    // The two-in-one start (route 12 from story 1) is reached from its own button.
    if (storyExists(12, 1))
        walkFrom(12, 1, { 0 }, visited, report, 0);
    if (m_engine.library().script().findLabel("Q_0_0"))
        outcomes("Q_0_0", 0, report);
    else
        report.problems.push_back("missing the quiz label *Q_0_0");
    for (auto& [route, ending] : m_endings)
        report.endings.push_back(ending);
    return report;
}

} // namespace tovrin::game
