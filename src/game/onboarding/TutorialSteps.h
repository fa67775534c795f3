#pragma once
// The tutorial's tapped steps, one row each of the data set's TutorialStep
// table (params/TutorialStep.tsv, docs/data-format.md): who speaks and the
// line, which cut-out frames what, and whether the second character leaves.
// The overlay reads a step from the parameter store when it is tapped to;
// `tovrin lint` checks the table with problems(), so a writer learns of a
// missing or broken step with its file and line before play.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {
class ParamDeclarations;
class ParamStore;
} // namespace tovrin

namespace tovrin::game {

class TutorialSteps {
public:
    static constexpr std::string_view kTable = "TutorialStep";

    enum class Speaker { Left, Right };
    // What a step does to the two cut-outs: leaves them, hides both, or
    // frames its target with the tutorial's own (over the home screen) or the
    // header's, the other one hidden.
    enum class CutOut { Keep, None, Tutorial, Header };
    // A cut-out's place when the scene names no object to frame: centre and
    // size in layout units.
    struct Frame {
        float x = 0, y = 0, width = 0, height = 0;
    };
    struct Step {
        Speaker speaker = Speaker::Left;
        CutOut cutOut = CutOut::Keep;
        std::string target; // one of targets()
        Frame fixed;
        bool hideRight = false; // the second character leaves
        std::string when; // a boolean parameter: `text` while it is true, `otherwise` while false
        std::string text;
        std::string otherwise;
    };

    // The names of what a step can frame, as the scene binds them.
    static const std::vector<std::string_view>& targets();
    // The parameters of a field of step `number`: "TutorialStep[3].text".
    static std::string field(std::int32_t number, std::string_view name);

    // The number of steps: rows 0, 1, 2... up to the first one missing.
    static std::int32_t count(const ParamStore& params);
    // Step `number` as the store holds it; nothing, with `problem` set, when
    // a cell is not understood.
    static std::optional<Step> read(const ParamStore& params, std::int32_t number, std::string& problem);

    // Every fault of the table's steps, "FILE:LINE: step N: what is wrong": a
    // step missing from 0, 1, 2..., a speaker, cut-out, target or frame not
    // understood, a `when` that is no boolean parameter, a step without text.
    // (A missing table or column is DataLint's to report.)
    static std::vector<std::string> problems(const ParamDeclarations& declarations);

private:
    // A step from its cells (by field name); nothing and a problem when one
    // is not understood.
    static std::optional<Step> parse(
        const std::function<std::string(std::string_view field)>& cell, std::string& problem);
};

} // namespace tovrin::game
