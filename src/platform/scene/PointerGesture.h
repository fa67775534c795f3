// One press of a finger or the mouse, read the same way by every front-end.
//
// A press on a button or toggle draws it pressed while the pointer stays on
// it, and a release on what was pressed is a tap. A press on a list becomes a
// drag of the list once the pointer has moved a little, and then no tap
// follows. A press on a slider sets its value as the pointer moves. Front-ends
// feed canvas points; the tap itself is theirs to post (HitTest::postTap),
// since only they know which frame the player saw when releasing.
#pragma once

#include "platform/scene/Geometry.h"

#include <string>

namespace tovrin {

class Scene;

class PointerGesture {
public:
    void down(Scene& scene, Vec2 point);
    void move(Scene& scene, Vec2 point);
    // Ends the press: true when the release is a tap on what was pressed.
    bool up(Scene& scene, Vec2 point);
    // The press ended without a release (the pointer left the page).
    void cancel();

    bool held() const { return m_down; }
    // The control drawn pressed (DisplayOptions::pressedPath), empty for none.
    const std::string& pressedPath() const { return m_pressedPath; }
    // Whether the pressed look changed since the last call.
    bool takeChanged();

private:
    void setPressed(std::string path);

    bool m_down = false;
    bool m_dragging = false;
    bool m_downOnScroll = false;
    bool m_downOnSlider = false;
    bool m_changed = false;
    Vec2 m_downPoint;
    Vec2 m_lastPoint;
    std::string m_downTarget;
    std::string m_pressedPath;
};

} // namespace tovrin
