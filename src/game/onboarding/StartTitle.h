#pragma once
// The start screen that the boot sequence opens. Its one button decides where
// a run begins: a first run (the parameter "tutorialStoryFlag" still true)
// goes through the tutorial story view to the player-name entry, every later
// run straight to the home screen. Opened by the boot screen; the start button
// of the scene calls TapStartButton().

#include "platform/scene/View.h"

namespace tovrin {
class BehaviourRegistry;
class Clock;
class Log;
class ScenarioEngine;
} // namespace tovrin

namespace tovrin::game {

class TutorialStory;

class StartTitle final : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // The start button: stamps "login_date", closes this screen and opens the
    // first-run path or the home screen.
    void TapStartButton();

private:
    View* m_startTitle = nullptr; // the view the start button closes (this screen)
    View* m_title = nullptr; // the home screen
    TutorialStory* m_tutorialStory = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    Clock* m_clock = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
