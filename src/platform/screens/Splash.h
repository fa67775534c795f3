#pragma once
// The runtime's splash screen: the game's logo for a moment at start-up. It
// is active from the scene's start, closes itself after `seconds` (a tap
// closes it at once) and then reports finished(); the game's boot screen
// waits for that before it goes on.

#include "platform/scene/View.h"

namespace tovrin {

class BehaviourRegistry;

class Splash : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    bool finished() const { return m_finished; }
    // The tap anywhere on the splash screen.
    void OnTapSkip();

protected:
    void onActivate() override;

private:
    Routine show();
    void finish();

    bool m_finished = false;

    // How long the logo shows, in seconds of frame time.
    double m_seconds = 1.0;
};

} // namespace tovrin
