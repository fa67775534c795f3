/*
 * Turns the string cells of the step table into checked Step values, for play and for the data
 * check alike. Both read() and problems() go through parse() and differ only in the function they
 * pass to fetch a cell: one asks the parameter store, the other the declared initial values.
 * parse() stops at its first fault, while problems() goes on to the next row and afterwards looks
 * at the numbering as a whole. Nothing is kept between calls but the fixed list of target names.
 */
#include "game/onboarding/TutorialSteps.h"

#include "game/state/StoryKey.h"
#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace tovrin::game {

namespace {

// The columns problems() demands, each as a string, before it looks at any row. The names must
// match those parse() asks for.
constexpr std::string_view kFields[]
    = { "speaker", "cutOut", "target", "frame", "rightCharacter", "when", "text", "otherwise" };

// Four numbers apart by blanks: "111.6 -486.6 675.8 153.5".
std::optional<TutorialSteps::Frame> parseFrame(std::string_view text)
{
    float values[4];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (float& value : values) {
        // from_chars skips no blanks itself, so they are passed over before each number.
        while (at < end && *at == ' ')
            ++at;
        auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at)
            return std::nullopt;
        at = next;
    }
    while (at < end && *at == ' ')
        ++at;
    // Anything left over makes the frame invalid: five numbers are refused just as three are.
    if (at != end)
        return std::nullopt;
    return TutorialSteps::Frame { values[0], values[1], values[2], values[3] };
}

} // namespace

const std::vector<std::string_view>& TutorialSteps::targets()
{
    static const std::vector<std::string_view> names { "storyButton", "loginTicket", "advertButton",
        "headerTicket" };
    return names;
}

std::string TutorialSteps::field(std::int32_t number, std::string_view name)
{
    return StoryKey::tableField(kTable, std::to_string(number), name);
}

std::int32_t TutorialSteps::count(const ParamStore& params)
{
    std::int32_t n = 0;
    // Only the presence of the text cell counts, and the first gap ends the loop: rows 0, 1 and 3
    // give 2.
    while (params.has(field(n, "text")))
        ++n;
    return n;
}

std::optional<TutorialSteps::Step> TutorialSteps::parse(
    const std::function<std::string(std::string_view field)>& cell, std::string& problem)
{
    Step step;
    std::string speaker = cell("speaker");
    if (speaker == "left")
        step.speaker = Speaker::Left;
    else if (speaker == "right")
        step.speaker = Speaker::Right;
    else {
        problem = "speaker \"" + speaker + "\" is neither left nor right";
        return std::nullopt;
    }
    std::string cutOut = cell("cutOut");
    if (cutOut.empty())
        step.cutOut = CutOut::Keep;
    else if (cutOut == "none")
        step.cutOut = CutOut::None;
    else if (cutOut == "tutorial")
        step.cutOut = CutOut::Tutorial;
    else if (cutOut == "header")
        step.cutOut = CutOut::Header;
    else {
        problem = "cutOut \"" + cutOut + "\" is none of none, tutorial, header (or empty: unchanged)";
        return std::nullopt;
    }
    step.target = cell("target");
    std::string frame = cell("frame");
    // Only these two values take a target and a frame. With the others either one is an error, so
    // a forgotten cutOut does not pass unnoticed.
    bool framing = step.cutOut == CutOut::Tutorial || step.cutOut == CutOut::Header;
    if (framing) {
        auto& names = targets();
        if (std::find(names.begin(), names.end(), step.target) == names.end()) {
            problem = "target \"" + step.target
                + "\" is none of storyButton, loginTicket, advertButton, headerTicket";
            return std::nullopt;
        }
        // The frame is required even though a target is named, because the scene may bind no
        // object to that name. The text "111.6 -486.6 675.8 153.5" gives x 111.6, y -486.6, width
        // 675.8 and height 153.5.
        auto fixed = parseFrame(frame);
        if (!fixed) {
            problem = "frame \"" + frame + "\" is not four numbers (centre x, centre y, width, height)";
            return std::nullopt;
        }
        step.fixed = *fixed;
    } else if (!step.target.empty() || !frame.empty()) {
        problem = "a target and a frame belong to a step whose cutOut is tutorial or header";
        return std::nullopt;
    }
    std::string right = cell("rightCharacter");
    if (right == "hide")
        step.hideRight = true;
    else if (!right.empty()) {
        problem = "rightCharacter \"" + right + "\" is not hide (or empty: unchanged)";
        return std::nullopt;
    }
    step.when = cell("when");
    step.text = cell("text");
    step.otherwise = cell("otherwise");
    if (step.text.empty()) {
        problem = "the step has no text";
        return std::nullopt;
    }
    // Both filled or both empty passes. One alone would leave a state of the parameter without a
    // line, or a line that nothing selects.
    if (step.when.empty() != step.otherwise.empty()) {
        problem = "when and otherwise go together: the text while the parameter is true, otherwise the other";
        return std::nullopt;
    }
    return step;
}

std::optional<TutorialSteps::Step> TutorialSteps::read(
    const ParamStore& params, std::int32_t number, std::string& problem)
{
    // Whether `when` names a bool parameter is not checked here, only in problems().
    return parse([&](std::string_view name) { return params.GetString(field(number, name)); }, problem);
}

std::vector<std::string> TutorialSteps::problems(const ParamDeclarations& declarations)
{
    std::vector<std::string> out;
    const ParamTable* table = declarations.table(kTable);
    // A missing table or column, and a broken header, are reported with the
    // data set's other tables (DataLint, from the game's ParamCatalogue).
    if (!table || table->broken)
        return out;
    // Rows are checked only when all the columns are there, since a missing one would read as
    // empty cells and raise misleading messages row by row.
    for (auto name : kFields)
        if (std::none_of(table->columns.begin(), table->columns.end(),
                [&](const TableColumn& c) { return c.field == name && c.type == ParamType::String; }))
            return out;
    auto report = [&](int line, const std::string& message) {
        out.push_back(DataError { table->file, line, message }.text());
    };
    // The steps by number, with the line each is on.
    std::map<std::int32_t, int> lines;
    for (auto& row : table->rows) {
        std::int32_t number = -1;
        // Writing the number back out catches what from_chars lets through: "01" reads as 1 but
        // comes back as "1", so the key is refused. A key such as "3x" is refused because reading
        // stops before its end.
        auto [end, error] = std::from_chars(row.key.data(), row.key.data() + row.key.size(), number);
        if (error != std::errc() || end != row.key.data() + row.key.size()
            || std::to_string(number) != row.key) {
            report(
                row.line, "step \"" + row.key + "\" is not a step number (0, 1, 2... without leading zeros)");
            continue;
        }
        // Noted before the cells are parsed, so a step with a broken cell is not also reported as
        // missing.
        lines[number] = row.line;
        std::string problem;
        auto step = parse(
            [&](std::string_view name) {
                // A cell that is undeclared or holds no string reads as empty; parse() then
                // decides whether empty is allowed.
                auto* d = declarations.find(StoryKey::tableField(kTable, row.key, name));
                return d && std::holds_alternative<std::string>(d->initial)
                    ? std::get<std::string>(d->initial)
                    : std::string();
            },
            problem);
        if (!step) {
            report(row.line, "step " + row.key + ": " + problem);
            continue;
        }
        if (!step->when.empty()) {
            auto* d = declarations.find(step->when);
            if (!d || d->type != ParamType::Bool)
                report(row.line, "step " + row.key + ": when \"" + step->when + "\" is no bool parameter");
        }
    }
    // Numbered from 0 without a gap: the overlay ends at the first one missing.
    std::int32_t expected = 0;
    // The map runs in ascending order whatever the order of the rows. With steps 0, 1 and 4, step
    // 4 meets expected 2 and the message names steps 2 to 3; expected then becomes 5, so a gap is
    // reported once.
    for (auto& [number, line] : lines) {
        if (number != expected)
            report(line,
                "step " + std::to_string(number) + ": "
                    + (number == expected + 1 ? "step " + std::to_string(expected) + " is missing"
                                              : "steps " + std::to_string(expected) + " to "
                                + std::to_string(number - 1) + " are missing")
                    + "; the tutorial would end before it");
        expected = number + 1;
    }
    // Also reached when there are rows but none has a usable number.
    if (lines.empty())
        report(table->headerLine, "the table has no steps; the tutorial would close at the first tap");
    return out;
}

} // namespace tovrin::game
