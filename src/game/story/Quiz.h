#pragma once
// The quiz screen, opened by the home screen's quiz button. The quiz is a
// scenario (label "Q_0_0") played only while route 12 is the current route;
// for other routes the screen says where the quiz can be found. No ticket is
// used and no parameter written. Its back button, shown once the quiz has
// ended or when there is none, closes the screen and opens the home screen
// (the footer's tabs do not close this screen, but end a quiz that is playing).
// Every Open() starts the quiz again, also when the screen was left open
// under the home screen.

#include "platform/scene/View.h"

#include <cstdint>
#include <string>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
} // namespace tovrin

namespace tovrin::game {

class Quiz : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    void onActivate() override;
    void onOpen() override;

    // The quiz routine: plays the scenario at the label until it has ended.
    Routine CoTalk(std::string scenarioLabel);
    // Back to the home screen.
    void OnTapBack();
    // Ends a quiz that is playing (its scenario and routine); the screen stays.
    void stop();

    static constexpr std::int32_t quizRoute = 12;
    static constexpr const char* quizLabel = "Q_0_0";
    static constexpr const char* noQuizText = "クイズは番外編\n「ふたりでひとつ」を\n読むと遊べるよ。";
    static constexpr const char* quizEndedText = "クイズおしまい！\nまた遊んでね。";

private:
    // The back button and the message, shown when no quiz is playing.
    void showWayBack(const char* message);
    // Hides the way back and plays the quiz (or says where to find it).
    void start();

    bool m_started = false;
    std::uint64_t m_startFrame = 0;

    // ---- Set in the scene ---------------------------------------------------
    SceneObject* m_title = nullptr; // the home screen (opened through its View)

    std::int32_t m_character = 0; // the route read at the last activation

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
