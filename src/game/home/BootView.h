#pragma once
// The boot screen: hides the home screen at start, waits for the runtime's
// splash screen, plays the optional intro pictures, shows the boot loading
// with its progress bar, then opens the start screen (or the download-wait
// screen when the hand-over to it is on). Active from the scene's start.

#include "platform/scene/View.h"

#include <string>
#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
class Slider;
class Splash;
} // namespace tovrin

namespace tovrin::game {

class BootView : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // A tap on the intro: shows the next picture.
    void OnTapIntro();

protected:
    void onFirstStart() override;

private:
    Routine boot();

    bool m_introNext = false;

    // The start screen, opened at the end.
    View* m_startTitle = nullptr;
    // Wait for the splash screen to finish (on from creation).
    bool m_waitSplash = true;
    Splash* m_splash = nullptr;
    // Intro pictures of the data set shown one after another (none: skipped),
    // each for introSeconds on the object `intro`; a tap moves on.
    std::vector<std::string> m_introPictures;
    double m_introSeconds = 1.5;
    SceneObject* m_intro = nullptr;
    // Wait for the boot loading, shown with the progress bar `progress`.
    bool m_waitBootLoading = true;
    double m_minLoadingSeconds = 0.4;
    Slider* m_progress = nullptr;
    // Hand over to the download-wait screen instead of the start screen.
    bool m_useLoadWait = false;
    View* m_title = nullptr;
    View* m_loadWait = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
