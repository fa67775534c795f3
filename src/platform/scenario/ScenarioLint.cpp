/*
 * Finds faults that show only across files or against the game's data, by walking the statements
 * of the merged script and asking lookups passed in by the caller. check() starts from the
 * library's load errors and adds its own findings; checkPictures() reports pictures alone, so
 * running both repeats no load error. A statement gives at most one finding per call.
 */
#include "platform/scenario/ScenarioLint.h"

#include "platform/scenario/ScenarioLibrary.h"

namespace tovrin {

namespace {

// Returns an empty string when the parameter is declared with the wanted type, otherwise the
// message. declaredType must hold a function; check() tests that before calling.
std::string typeCheck(
    const ScenarioParamLookup& declaredType, const std::string& name, ParamType wanted, std::string_view use)
{
    std::optional<ParamType> type = declaredType(name);
    if (!type)
        return std::string(use) + ": parameter " + name + " is not declared (declare it as "
            + std::string(paramTypeName(wanted)) + " in params.tsv)";
    if (*type != wanted)
        return std::string(use) + ": parameter " + name + " is declared as "
            + std::string(paramTypeName(*type)) + ", not " + std::string(paramTypeName(wanted));
    return {};
}

} // namespace

std::vector<ScenarioError> ScenarioLint::check(const ScenarioLibrary& library,
    const std::vector<ScenarioRequiredLabel>& required, const ScenarioParamLookup& declaredType)
{
    std::vector<ScenarioError> findings = library.errors();
    const ScenarioScript& script = library.script();

    for (const auto& need : required) {
        if (script.findLabel(need.label))
            continue;
        // The star is taken off so that "*intro" and "intro" both show exactly one in the message.
        std::string name = need.label.starts_with('*') ? need.label.substr(1) : need.label;
        std::string message = "missing scenario label *" + name;
        if (!need.why.empty())
            message += " (" + need.why + ")";
        findings.push_back({ need.file, need.line, message });
    }

    for (const auto& s : script.statements()) {
        std::string problem;
        switch (s.kind) {
        // Checked on the merged script and not in the parser, because the target may be in another
        // file.
        case ScenarioStatementKind::Jump:
            if (!script.findLabel(s.name))
                problem = "@jump to unknown label *" + s.name;
            break;
        case ScenarioStatementKind::Set:
            if (declaredType)
                problem = typeCheck(declaredType, s.name, ParamType::Int, "@set");
            break;
        case ScenarioStatementKind::If:
            if (declaredType) {
                // A bare NAME or !NAME needs a boolean; the other comparisons are made with an
                // integer.
                bool boolean = s.compare == ScenarioCompare::IsTrue || s.compare == ScenarioCompare::IsFalse;
                problem = typeCheck(declaredType, s.name, boolean ? ParamType::Bool : ParamType::Int, "@if");
            }
            break;
        default:
            break;
        }
        if (!problem.empty())
            findings.push_back({ script.fileOf(s), s.line, problem });
    }
    return findings;
}

// pictureExists must hold a function: it is called without a test, unlike declaredType in check().
std::vector<ScenarioError> ScenarioLint::checkPictures(
    const ScenarioLibrary& library, const ScenarioPictureLookup& pictureExists)
{
    std::vector<ScenarioError> findings;
    const ScenarioScript& script = library.script();
    for (const auto& s : script.statements()) {
        std::string problem;
        // The name is empty after "@bg none", which leaves no picture to look for.
        if (s.kind == ScenarioStatementKind::Background && !s.name.empty() && !pictureExists(s.name)) {
            problem = "@bg " + s.name + ": there is no picture " + s.name;
        } else if (s.kind == ScenarioStatementKind::Show) {
            // The face is looked up only when the character exists, so one missing character gives
            // one finding. "@show mira smile" asks for mira, then for mira_smile.
            if (!pictureExists(s.name))
                problem = "@show " + s.name + ": there is no picture " + s.name;
            else if (!s.face.empty() && !pictureExists(s.name + "_" + s.face))
                problem = "@show " + s.name + " " + s.face + ": " + s.name + " has no face " + s.face
                    + " (no picture " + s.name + "_" + s.face + ")";
        }
        if (!problem.empty())
            findings.push_back({ script.fileOf(s), s.line, problem });
    }
    return findings;
}

} // namespace tovrin
