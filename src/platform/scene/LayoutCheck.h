#pragma once
// Checks a screen as a player sees it: no two controls a tap can reach
// overlap, and no control leaves the canvas. What the scene lays over other
// controls on purpose is not a fault: a control behind a pop-up's panel or a
// dim layer cannot be reached, so it is not looked at, and a control as large
// as the canvas ("tap anywhere to go on") lies under everything drawn above
// it. Buttons that are not interactable count: they are still drawn.
//
// The play scripts' `expect layout` runs it on every screen of the game.

#include <string>
#include <vector>

namespace tovrin {

class Scene;

class LayoutCheck {
public:
    // One line per fault, naming the objects by path; empty when the screen
    // is clean.
    static std::vector<std::string> problems(const Scene& scene);
};

} // namespace tovrin
