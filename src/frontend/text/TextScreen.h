#pragma once
// What the terminal front-end shows of a scene: the visible texts without
// markup, in reading order (top to bottom, left to right; texts of one row on
// one line), and the things that can be tapped, numbered from 1. It reads the
// same display list and hit test as the window, so a text hidden behind a
// pop-up or outside a scroll view is not read out, and a button behind a
// pop-up is not offered.
//
// A control is read by its texts, or by the label the scene gives it; never
// by its object's name. A text with a label is read after it ("チケット 2").
// A control as large as the canvas ("tap anywhere to go on") is not numbered:
// Enter taps it. Read with the screen before, a control keeps its number while
// it stays on screen; new ones take the lowest free numbers.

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
    bool advance = false; // covers the canvas: tapped with Enter, number 0
};

struct TextScreenLine {
    std::string text;
    int target = 0; // the number of the target the line shows, or 0
};

class TextScreen {
public:
    static TextScreen read(const Scene& scene, const TextScreen* before = nullptr);

    const std::vector<TextScreenLine>& lines() const { return m_lines; }
    const std::vector<TextScreenTarget>& targets() const { return m_targets; }
    const TextScreenTarget* target(int number) const;
    // The control Enter taps, or null.
    const TextScreenTarget* advance() const;
    // The focused input field, else the only one shown; null if none or several.
    const TextScreenTarget* field() const;
    // The screen as printed: one line each, targets as "[3] label", the one
    // Enter taps as "[Enter] label".
    std::string render() const;
    std::vector<std::string> renderLines() const;

private:
    void number(const TextScreen* before);

    std::vector<TextScreenLine> m_lines;
    std::vector<TextScreenTarget> m_targets;
};

} // namespace tovrin
