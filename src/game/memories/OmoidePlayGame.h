#pragma once
// The replay of one chapter of a remembered story: plays the scenario at the
// label the memories screen built, with skip and automatic page advance off,
// puts affection back when it ends and opens the memories screen again. It
// records no progress and takes no ticket. It shows and hides by activating
// its own object, which carries the replay's skip and auto switches.
//
// Affection: a replay neither raises nor lowers "love_guage". The value it had
// when the replay started is put back when the scenario ends, and also when
// the footer cuts the replay short by deactivating this object. The value is
// kept in "omoide_love_guage" while "omoide_playing" is set, so a game that
// ends during a replay gets it back at its next start.

#include "platform/scene/Behaviour.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class Toggle;
} // namespace tovrin

namespace tovrin::game {

class Omoide;

class OmoidePlayGame final : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    // Starts the replay of the scenario at `storyLabel`; returns at once.
    void StartPlay(std::string storyLabel);
    // The switches of the scene.
    void OnTapSkip(bool isOn);
    void OnTapAuto(bool isOn);

protected:
    void onCreate() override;
    void onDeactivate() override;

private:
    Routine CoTalk(std::string scenarioLabel);
    void putAffectionBack();

    Omoide* m_omoide = nullptr;
    Toggle* m_checkSkip = nullptr;
    Toggle* m_checkAuto = nullptr;
    std::optional<std::int32_t> m_loveAtStart;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
