#pragma once
// The memories screen: one tab per character, a message line and a scrolling
// list with one button per story remembered in the parameter "omoide". A
// memory button opens the list of that story's chapters; a chapter takes one
// ticket (login tickets first, then stock tickets) and hands the chapter's
// label to the memory replay, which opens this screen again when it ends.
// Opened by the footer; it always opens on character 0.

#include "platform/scene/View.h"

#include <string>
#include <vector>

namespace tovrin {
class AudioService;
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
class Text;
} // namespace tovrin

namespace tovrin::game {

class OmoidePlayGame;

class Omoide final : public View {
public:
    enum class CHARA_TYPE { TAKEKYOTUU = 0, TAKEMIKADUTI = 1, TAKEMINAKATA = 2 };

    static void registerType(BehaviourRegistry& registry);

    // Selects the tab of `charaId` and fills the memory list for it.
    void setButton(int charaId);
    SceneObject* createButton(float x, float y);
    // Fills and shows the chapter list of one story.
    void SelectStory(int charaId, std::string storyId);
    SceneObject* CreateChapterButton(float x, float y);
    // Takes one ticket, a login ticket before a stock ticket; false if none.
    bool CheckTicket();

    // The story number of a record's storyId: the text before the first "_".
    static std::string storyPart(const std::string& storyId);
    static constexpr float kButtonStep = 1.8f; // world units between memory buttons
    static constexpr float kChapterTop = 4.96f; // world y of the first chapter button
    static constexpr float kChapterStep = 1.5f;

protected:
    void onActivate() override;
    void onFirstStart() override;

private:
    // The chapter button's tap: one ticket, then the replay of the chapter.
    void readChapter(int charaId, std::string storyId, int chapter);
    void setMessage(std::string text);
    SceneObject* copy(
        SceneObject* templ, SceneObject* parent, std::vector<SceneObject*>& list, float x, float y);

    OmoidePlayGame* m_omoidePlayGame = nullptr;
    SceneObject* m_CharaChangeButtons = nullptr;
    std::vector<SceneObject*> m_CharaChangeButtonsList;
    SceneObject* m_omoide_BunntonPrefab_Parent = nullptr;
    SceneObject* m_omoide_BunntonPrefab = nullptr;
    SceneObject* m_chapter_BunntonPrefab = nullptr;
    std::vector<SceneObject*> m_omoide_Buttons;
    std::vector<SceneObject*> m_chapter_Bunntons;
    SceneObject* m_OmoideList = nullptr;
    Text* m_OmoideListText = nullptr;
    SceneObject* m_CharaOmoide = nullptr;
    SceneObject* m_storySelect = nullptr;
    Text* m_TitleText = nullptr;
    SceneObject* m_StorySelectButtons = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
    AudioService* m_audio = nullptr;
};

} // namespace tovrin::game
