#pragma once
// The game in a browser tab: the page calls tick() from its frame loop and
// hands the player's input to input(). A tick runs a frame of the runtime
// and draws the display list on the canvas only when something visible
// changed, so an idle screen costs no drawing; its result tells the page
// whether to ask for the next animation frame (something moves) or to wait
// (timers only: the page then runs a frame every 100 ms without drawing).

#include "frontend/web/CanvasPainter.h"
#include "frontend/web/WebInput.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovrin {

class Runtime;
class Scene;
class SceneObject;

class WebFrontend {
public:
    WebFrontend(Runtime& runtime, CanvasSurface& surface);

    // Runs one frame of `dt` seconds (at most 0.25) and draws if needed.
    // True while something moves.
    bool tick(double dt);
    // Draws on the next tick even if nothing changed (canvas resized, a
    // picture or the web font arrived).
    void invalidate() { m_invalid = true; }
    void fontChanged()
    {
        m_painter.fontChanged();
        m_invalid = true;
    }
    WebInput& input() { return m_input; }
    std::uint64_t drawCount() const { return m_drawCount; }

    // The focused input field, for the page's hidden input element: its box
    // in canvas units (top left origin, y down) and its text.
    struct FocusedField {
        bool focused = false;
        Rect box;
        std::string text;
    };
    FocusedField focusedField();

    // A canvas point (origin at the centre, y up) where a tap reaches
    // `object`: its centre, or else the first point of a grid over it that
    // nothing above shields. Nothing when no point of it can be tapped.
    static std::optional<Vec2> reachablePoint(const Scene& scene, const SceneObject& object);

private:
    Scene& scene();

    Runtime& m_runtime;
    CanvasPainter m_painter;
    WebInput m_input;
    const Scene* m_drawnScene = nullptr;
    std::uint64_t m_drawnVersion = 0;
    std::uint64_t m_drawCount = 0;
    bool m_invalid = true;
};

} // namespace tovrin
