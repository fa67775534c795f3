#pragma once
// The ending choice screen. Every god's route ends in story 9, the normal
// ending, or story 10, the happy ending. After story 8 the story player opens
// this screen instead of playing on: it shows the player's affection and one
// button per ending, labelled with the ending's title; the happy ending needs
// an affection of 24 or more. Confirming an ending writes it as the route
// position, sets "selectedEndingFlag", switches the story player's object on
// and hides this screen. The footer closes it when another tab is chosen.

#include "platform/scene/View.h"

#include <cstdint>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class StorySiren : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    static constexpr std::int32_t kGateStory = 8;
    static constexpr std::int32_t kNormalEnding = 9;
    static constexpr std::int32_t kHappyEnding = 10;
    static constexpr std::int32_t kHappyThreshold = 24;

    // ---- Operations ---------------------------------------------------------
    // Reads the parameters and sets up the title, the message and the buttons.
    void Onset();
    void ActiveTrue(SceneObject* obj);
    // Opens the confirmation pop-up for ending story 9 or 10.
    void OpenPopUpForEnd(std::int32_t storyId);
    // Chooses ending story `storyId` and hands over to the story player.
    void StartStory(std::int32_t storyId);
    void ClosePopUp();

protected:
    void onActivate() override;
    void onFirstStart() override;

private:
    // Finds the objects, closes the pop-up, sets isReady and runs Onset().
    void setUp();

    SceneObject* m_titleText = nullptr;
    SceneObject* m_Detail = nullptr;
    SceneObject* m_SetumeiText = nullptr;
    SceneObject* m_Ending = nullptr;
    SceneObject* m_Buttons = nullptr;
    SceneObject* m_NomalButton = nullptr;
    SceneObject* m_NomalButtonText = nullptr;
    SceneObject* m_HappyButton = nullptr;
    SceneObject* m_HappyButtonText = nullptr;
    SceneObject* m_popUp = nullptr;
    SceneObject* m_popUpTitleText = nullptr;
    SceneObject* m_SetumeiTextPopUp = nullptr;
    SceneObject* m_yesButton = nullptr;
    SceneObject* m_noButton = nullptr;

    // ---- Set up in the scene ----------------------------------------------
    SceneObject* m_playGame = nullptr;

    std::int32_t m_charaId = 0;
    bool m_isReady = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
