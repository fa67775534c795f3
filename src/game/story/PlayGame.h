#pragma once
// The story player: reads the current route chapter by chapter, one ticket a
// chapter. It is a plain behaviour on /Canvas/PlayGame, not a view: the home
// screen, the story end screen and the choice screens start a turn by
// activating its object, and it hides itself by deactivating it. The footer
// calls Close() when the player switches tabs.
//
// A turn (each activation): ReadyGo() resets the reading switches and either
// hands a pending route choice to the route selection or starts playStory(),
// which derives the next chapter from "chara_id", "last_story_ld" and
// "chapter_id" and the story table, offers the ending choice when an ending
// story is entered, checks for a ticket, and shows the title panel (route
// line, story map, chapter line) with the start button one second later. The
// tap plays the chapter (CoTalk); when its scenario has ended, one ticket is
// taken, the position stored, the memory recorded if the story is finished,
// and the story end screen opens (storyStop).
//
// Screens of other areas (route selection, ending choice) are referenced as
// scene objects and opened through their View when they have one, so the
// scene loads whichever screens have been built.

#include "platform/scene/Behaviour.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tovrin {
class AudioService;
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class Toggle;
} // namespace tovrin

namespace tovrin::game {

class StoryEnd;

class PlayGame : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    void onActivate() override;
    void onFirstStart() override;
    void onDeactivate() override;

    // Resets skip and auto, then opens a pending route choice or prepares the next chapter.
    void ReadyGo();
    // The story routine: prepares the next chapter of the stored position.
    Routine playStory();
    // The reading routine of one chapter.
    Routine CoTalk(std::string scenarioLabel);
    // Ends the turn and opens the story end screen.
    void storyStop();
    // Stops reading and hides the story player. A chapter cut short takes no
    // ticket and stores no position, and what its scenario changed (affection,
    // food) is put back.
    void Close();
    // Whether a ticket may be used for the next chapter; may use up the
    // player's consent to spend a stock ticket.
    bool issetTicket();
    // Adds the memory record of the story just finished (the label is not used).
    void checkOmoide(const std::string& scenarioLabel);
    static bool CheckRegisted(
        const std::string& omoideData, std::int32_t charaIdOmoide, std::int32_t storyIdOmoide);

    virtual void OnTapSkip(bool isOn);
    virtual void OnTapAuto(bool isOn);

    // Prepares the next chapter of the stored position now: on an inactive
    // player by activating it, on an active one by dropping the turn being
    // shown and running the story routine anew (the two-in-one panel).
    void startStoryRoutine();

    // True while a chapter's scenario plays and its ticket is not yet taken.
    bool reading() const { return m_reading; }

private:
    SceneObject& self();
    // Opens a screen of another area: Open() on its View, or activates it.
    void openScreen(SceneObject* screen, const char* what);
    void clearStoryMap();
    // Remembers the parameters the scenario scripts can change, to put them
    // back when the chapter is cut short.
    void rememberScenarioParams();
    void restoreScenarioParams();

    bool m_reading = false;
    std::map<std::string, std::int32_t> m_paramsBeforeChapter;

    // ---- Set in the scene ---------------------------------------------------
    StoryEnd* m_storyEnd = nullptr;
    SceneObject* m_storySiren = nullptr;
    SceneObject* m_selections = nullptr;
    Toggle* m_checkSkip = nullptr;
    Toggle* m_checkAuto = nullptr;
    SceneObject* m_playGame = nullptr; // the player's own object (its own object when not set)

    // ---- The chapter being prepared or played -------------------------------
    std::int32_t m_charaId = 0;
    std::int32_t m_storyId = 0;
    std::int32_t m_chapter = 0;
    std::string m_nextStory_id; // its scenario label, until the start button is tapped

    // ---- Found when first started -------------------------------------------
    SceneObject* m_title = nullptr;
    SceneObject* m_titleButton = nullptr;
    SceneObject* m_header = nullptr;
    SceneObject* m_titleText = nullptr;
    SceneObject* m_StoryMap = nullptr;
    SceneObject* m_storyTitleTemplate = nullptr;
    std::vector<SceneObject*> m_TitleTexts;
    bool m_Started = false;
    bool m_lastStory = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
    AudioService* m_audio = nullptr;
};

} // namespace tovrin::game
