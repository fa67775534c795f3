#pragma once
// What the terminal front-end shows of a scene: the visible texts without
// markup, in reading order (top to bottom, left to right), and the things
// that can be tapped, numbered from 1 in the same order. It reads the same
// display list and hit test as the window, so a text hidden behind a pop-up
// or outside a scroll view is not read out, and a button behind a pop-up is
// not offered.

#include "platform/scene/Geometry.h"

#include <string>
#include <vector>

namespace tovrin {

class Scene;
class SceneObject;

struct TextScreenTarget {
    int number = 0;
    std::string path; // of the object that takes the tap
    std::string label; // its texts, or its name when it has none
    Vec2 point; // where a tap lands on it
    enum class Kind { Button, Toggle, Field } kind = Kind::Button;
    bool isOn = false; // toggles
    std::string fieldText; // input fields
    bool focused = false;
};

struct TextScreenLine {
    std::string text;
    int target = 0; // the number of the target the line shows, or 0
};

class TextScreen {
public:
    static TextScreen read(const Scene& scene);

    const std::vector<TextScreenLine>& lines() const { return m_lines; }
    const std::vector<TextScreenTarget>& targets() const { return m_targets; }
    const TextScreenTarget* target(int number) const;
    // The focused input field, else the only one shown; null if none or several.
    const TextScreenTarget* field() const;
    // The screen as printed: one line each, targets as "[3] label".
    std::string render() const;

private:
    std::vector<TextScreenLine> m_lines;
    std::vector<TextScreenTarget> m_targets;
};

} // namespace tovrin
