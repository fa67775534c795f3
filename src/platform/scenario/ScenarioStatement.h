#pragma once
// One statement of a parsed scenario script. The parser lowers the block
// structure (@if/@else/@endif, @choice/options/@endchoice) into plain
// statements with targets, so the player only walks a list with a position:
// an If whose condition fails continues at its target, a Goto continues at its
// target, a Choice continues at the start of the option that was picked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tovrin {

enum class ScenarioStatementKind {
    Label, // reaching a label ends the scenario; play starts after it
    Page,
    Background,
    Show,
    Hide,
    Wait,
    Music,
    Sound,
    Set,
    If,
    Goto, // end of an @if branch or of an option: continue at target
    Jump, // @jump: continue after the named label
    Choice,
    End, // @end, and the end of each file
};

enum class ScenarioPosition { Left, Center, Right };

enum class ScenarioSetOp { Assign, Add, Subtract };

enum class ScenarioCompare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, IsTrue, IsFalse };

struct ScenarioOption {
    std::string text;
    std::size_t start = 0; // first statement of the option's body
    int line = 0;
};

struct ScenarioStatement {
    ScenarioStatementKind kind = ScenarioStatementKind::End;
    int file = 0; // index into ScenarioScript::files()
    int line = 0;
    // Label name, speaker, picture, parameter, music or sound name, jump target
    // (labels without '*'). Empty for "@bg none", "@bgm none" and the narrator.
    std::string name;
    std::string face; // @show: the face picture is <name>_<face>; empty for the normal face
    std::string text; // page text
    std::string pageId; // stable id of a page for the read-page memory: "<label>#<n>"
    ScenarioPosition position = ScenarioPosition::Center;
    bool all = false; // @hide all
    double seconds = 0.0;
    ScenarioSetOp setOp = ScenarioSetOp::Assign;
    ScenarioCompare compare = ScenarioCompare::IsTrue;
    std::int32_t value = 0;
    std::size_t target = 0;
    std::vector<ScenarioOption> options;
};

} // namespace tovrin
