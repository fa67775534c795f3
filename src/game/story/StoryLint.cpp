#include "game/story/StoryLint.h"

#include "game/state/StoryKey.h"
#include "game/story/Quiz.h"
#include "platform/params/ParamDeclarations.h"
#include "platform/scenario/ScenarioLibrary.h"
#include "platform/scenario/ScenarioLint.h"
#include "platform/services/PictureFiles.h"

#include <algorithm>
#include <charconv>

namespace tovrin::game {

namespace {

// A number as the game writes it: decimal digits, no leading zero.
bool canonicalNumber(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return text.size() == 1 || text[0] != '0';
}

std::int32_t numberOf(std::string_view text)
{
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Reading {
    std::int32_t route = 0;
    std::int32_t story = 0;
};

} // namespace

// Which chapters a StoryTitle row asks for. The key is the route id and the
// story number written one after the other, so the route and story are read
// back against the route ids of CharaSentaku: a reading splits the key into a
// route id that has a CharaSentaku row and a story number as the game writes
// it ("121" reads as route 1 story 21 and as route 12 story 1). Then:
//   - one reading: its chapters 1..chapterCount are required;
//   - several: the row is satisfied when the scripts have every chapter of
//     one of its readings (the data set means that one; two stories on one
//     key are DataLint's finding). When none is complete, the missing chapters
//     of the reading with the most chapters written are reported; on a tie,
//     of one the route can reach (story 0, the endings 9 and 10, or a story
//     whose predecessor has a row), else of the first;
//   - none: DataLint reports the row as belonging to no route.
std::vector<ScenarioRequiredLabel> StoryLint::requiredLabels(
    const ParamDeclarations& declarations, const ScenarioLibrary& library)
{
    std::vector<ScenarioRequiredLabel> required;
    const ParamTable* stories = declarations.table("StoryTitle");
    const ParamTable* routes = declarations.table("CharaSentaku");
    if (stories && routes && !stories->broken && !routes->broken) {
        std::vector<std::string> routeIds;
        for (const auto& row : routes->rows)
            if (canonicalNumber(row.key))
                routeIds.push_back(row.key);
        auto hasRow = [&](const std::string& key) {
            return std::any_of(stories->rows.begin(), stories->rows.end(),
                [&](const TableRow& row) { return row.key == key; });
        };

        for (const auto& row : stories->rows) {
            const ParamDeclaration* countDeclaration
                = declarations.find(StoryKey::tableField("StoryTitle", row.key, "chapterCount"));
            if (!countDeclaration || countDeclaration->type != ParamType::Int)
                continue; // DataLint reports the missing or mistyped column
            const std::int32_t chapters = std::get<std::int32_t>(countDeclaration->initial);

            std::vector<Reading> readings;
            for (std::size_t split = 1; split < row.key.size(); ++split) {
                std::string route = row.key.substr(0, split);
                std::string story = row.key.substr(split);
                if (std::find(routeIds.begin(), routeIds.end(), route) != routeIds.end()
                    && canonicalNumber(story))
                    readings.push_back({ numberOf(route), numberOf(story) });
            }
            if (readings.empty())
                continue;

            auto written = [&](const Reading& r) {
                std::int32_t count = 0;
                for (std::int32_t chapter = 1; chapter <= chapters; ++chapter)
                    if (library.script().findLabel(StoryKey::chapterLabel(r.route, r.story, chapter)))
                        ++count;
                return count;
            };
            auto reachable = [&](const Reading& r) {
                return r.story == 0 || r.story == 9 || r.story == 10
                    || hasRow(StoryKey::of(r.route, r.story - 1));
            };
            if (readings.size() > 1 && std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
                    return written(r) >= chapters;
                }))
                continue;
            // The reading meant: the one with the most chapters written, then a reachable one, then the
            // first.
            Reading meant = readings.front();
            auto rank = [&](const Reading& r) { return std::pair(written(r), reachable(r)); };
            for (const auto& r : readings)
                if (rank(r) > rank(meant))
                    meant = r;

            for (std::int32_t chapter = 1; chapter <= chapters; ++chapter)
                required.push_back(
                    { StoryKey::chapterLabel(meant.route, meant.story, chapter), stories->file, row.line,
                        "chapter " + std::to_string(chapter) + " of story " + std::to_string(meant.story)
                            + " of route " + std::to_string(meant.route) + ", StoryTitle[" + row.key + "]" });
        }
    }
    required.push_back({ Quiz::quizLabel, declarations.scalarFile(), 0, "the quiz of route 12" });
    return required;
}

std::vector<std::string> StoryLint::problems(const std::filesystem::path& dataDir)
{
    ParamDeclarations declarations = ParamDeclarations::loadDataSet(dataDir);
    ScenarioLibrary library;
    library.load((dataDir / "scenario").string());
    auto findings = ScenarioLint::check(library, requiredLabels(declarations, library),
        [&](std::string_view name) -> std::optional<ParamType> {
            if (auto* declaration = declarations.find(name))
                return declaration->type;
            return std::nullopt;
        });
    auto pictures = ScenarioLint::checkPictures(library,
        [&](std::string_view name) { return PictureFiles::find(dataDir / "images", name).has_value(); });
    findings.insert(findings.end(), pictures.begin(), pictures.end());
    std::vector<std::string> out;
    for (const auto& finding : findings)
        out.push_back(finding.text());
    return out;
}

} // namespace tovrin::game
