#pragma once
// The tutorial story view of the first run. It starts no scenario: it hands
// over by label, "0_0-" and a number. Label 1 opens the player-name entry;
// label 2 resets the route position, marks the first run as done and opens
// the home screen; any label closes the view again. The start screen opens it
// and calls startTutorialStory(1).

#include "platform/scene/View.h"

#include <string>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
} // namespace tovrin

namespace tovrin::game {

class TutorialStory final : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // Activates the view and performs what follows the label "0_0-<num>".
    void startTutorialStory(int num);
    // The hand-over for one label, then closes the view.
    void TestStart(std::string scenarioLabel);

private:
    View* m_createAccount = nullptr; // the player-name entry
    View* m_title = nullptr; // the home screen

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
