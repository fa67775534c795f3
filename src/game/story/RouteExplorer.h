#pragma once
// Plays every route of a data set without a screen, taking every option of
// every choice, and reports which stories and endings can be reached and the
// affection a player can have at each ending choice. `tovrin explore` prints
// the report; a writer runs it to know that both endings can be reached.
//
// The road follows the story player's rules, the same RouteRules::next: the
// chapters of a story, then the next story, a part choice (every unlocked
// part, affection back to 0) or a god choice (the unlocked gods of the chosen
// part, affection kept). Entering an ending story is the ending choice: the
// normal ending is always open, the happy ending from an affection of 24. Affection is tracked as the set of
// values a player can hold; each chapter is played once per value it can be
// entered with, and once per path through its choices. Adverts (+1 each) are
// not counted: the figures are what choices alone give.
//
// Each run also counts the pages it showed, so the report knows every
// chapter's length on its shortest and its longest path; a chapter shorter
// than MinChapterPages on some path, or longer than MaxChapterPages, is named
// in the report's warnings (the quiz is no chapter and is not measured).

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tovrin {
class Log;
class ParamStore;
class ScenarioEngine;
} // namespace tovrin

namespace tovrin::game {

struct EndingReach {
    int route = 0;
    std::string name;
    bool choiceReached = false; // the ending choice of this god can be reached
    int minAffection = 0;
    int maxAffection = 0;
    bool normalReachable = false;
    bool happyReachable = false;
};

// The pages a chapter shows, over every path through its choices and every
// affection it can be entered with.
struct ChapterPages {
    int shortest = 0;
    int longest = 0;
};

struct ExploreReport {
    std::set<std::string> reachedStories; // story keys, "03", "110"
    std::set<std::string> declaredStories; // every StoryTitle key
    std::vector<EndingReach> endings; // one per god with ending stories
    std::vector<std::string> problems; // missing labels, scenarios that never end
    int chaptersPlayed = 0; // scenario runs made
    std::map<std::string, ChapterPages> pages; // chapter label (no '*') -> its length in pages

    // One line per chapter shorter than RouteExplorer::MinChapterPages on its
    // shortest path or longer than RouteExplorer::MaxChapterPages on its longest.
    std::vector<std::string> lengthWarnings() const;
    // The page table: one line per chapter, "*1_3-2  28  33" (shortest, longest).
    std::string pagesText() const;

    // Every god that has ending stories can reach both of them.
    bool endingsReachable() const;
    std::string text() const;
};

class RouteExplorer {
public:
    static constexpr int HappyThreshold = 24;
    static constexpr int MinChapterPages = 25;
    static constexpr int MaxChapterPages = 40;

    RouteExplorer(ParamStore& params, ScenarioEngine& engine, Log& log);
    ExploreReport explore();

private:
    struct Walk;
    // The affection values a chapter can end with, entered with `value`.
    const std::set<int>& outcomes(const std::string& label, int value, ExploreReport& report);
    std::set<int> playStory(int route, int story, std::set<int> values, ExploreReport& report);
    void walkFrom(int route, int story, std::set<int> values, std::set<std::string>& visited,
        ExploreReport& report, int depth);
    void partChoice(std::set<std::string>& visited, ExploreReport& report, int depth);
    void godChoice(
        int part, std::set<int> values, std::set<std::string>& visited, ExploreReport& report, int depth);
    bool storyExists(int route, int story) const;

    ParamStore& m_params;
    ScenarioEngine& m_engine;
    Log& m_log;
    std::map<std::pair<std::string, int>, std::set<int>> m_outcomes;
    std::set<int> m_unlockedParts;
    std::set<int> m_unlockedGods;
    int m_currentPart = 0; // the part whose common route is being played
    std::map<int, EndingReach> m_endings;
};

} // namespace tovrin::game
