#pragma once
// A screen: a behaviour that opens and closes.
//
// Open() activates the object at once, so the activation hook runs inside the
// call, then runs the open hook. Close() starts a closing transition (a fade
// of Scene::transitionSeconds) and deactivates the object at its end, in the
// view-transition stage of a later frame (or of this frame for a zero length).
// Open() on a view that is open and not closing only runs the open hook.
// Open() while a close transition runs is a full close and open (deactivation,
// then activation hooks), the fade going back in from where it had got to.
// A closing view takes no taps (HitTest skips it).

#include "platform/scene/Behaviour.h"

namespace tovrin {

class View : public Behaviour {
public:
    void Open();
    void Close();
    bool isClosing() const { return m_transition == Transition::Closing; }
    bool isOpening() const { return m_transition == Transition::Opening; }
    // How opaque the screen is drawn, 0 to 1 (fades in after Open, out on Close).
    float opacity() const;

protected:
    // Runs at the end of every Open().
    virtual void onOpen() { }

private:
    friend class Scene;
    enum class Transition { None, Opening, Closing };
    // Advances the transition; returns false when it has ended.
    bool advanceTransition(double dt, double length);
    void cancelTransition() { m_transition = Transition::None; }

    Transition m_transition = Transition::None;
    double m_elapsed = 0;
    double m_length = 0;
};

} // namespace tovrin
