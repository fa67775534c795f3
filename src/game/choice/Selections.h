#pragma once
// The route selection screen. The story is divided into parts; each part pairs
// two gods, shown side by side. Depending on the route flags the screen runs in
// one of three modes:
//   part mode      ("selectHenFlag"): page through the parts and start the
//                  common route of an unlocked one;
//   character mode ("selectCharaFlag" only): the chosen part's page, whose two
//                  god buttons start that god's own route;
//   browse mode    (neither flag, opened from the footer): read about the
//                  gods, start or restart a part's common route.
// The pages are the children of HenSelections/TitleTexts in scene order; page
// n shows child n of the title, name and picture containers.
//
// The story player opens it (Open) when a route flag is set; the footer opens
// and closes it. A confirmed choice writes the new route position, switches the
// story player's object on and closes this screen.

#include "platform/scene/Routine.h"
#include "platform/scene/View.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class Selections : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // ---- Operations ---------------------------------------------------------
    // Hides the whole page and the pop-up.
    void AllActiveFalse();
    void itemActiveFalse(SceneObject* item);
    void itemListActiveFalse(const std::vector<SceneObject*>& itemList);
    // Shows page `selected` in the current mode (a page outside the ones there
    // are is logged and the nearest one is shown).
    void show(std::int32_t selected);
    void showSelsctButton();
    // Shows the paging arrows that lead to an existing page.
    void ShowButton();
    // The confirmation pop-up: OK runs the action, then hands over to the story.
    void ShowPopUp(std::string text, std::function<void()> OkButtonAction);
    // The information pop-up, closed with its one button.
    void ShowPopUpForAbout(std::string text);
    void closePopUp();
    // Click handler of SelectButton: confirm the page's part.
    void pushSelsctButton();
    void HenSelectOff();
    // The god choice: god `chara_id`'s own route from its story 0.
    void PushCharaOKButton(std::int32_t chara_id);
    void CharaSelectOff();
    // Waits for a confirmed choice, then closes this screen and switches the
    // story player on.
    Routine StartStory();

protected:
    void onFirstStart() override;
    void onActivate() override;
    void onDeactivate() override;
    void onOpen() override;

private:
    // Reads the flags and shows the first page of the mode (each activation).
    void prepareDisplay();
    // The part choice of the confirmation pop-up for part n.
    void choosePart(std::int32_t n);
    // Nearest existing page to `page`; logs when `page` is not one.
    std::int32_t nearestPage(std::int32_t page, const char* what);
    void setUpGodButton(SceneObject* button, SceneObject* label, const char* idField);

    SceneObject* m_SetumeiText = nullptr;
    SceneObject* m_HenSelections = nullptr;
    SceneObject* m_TitleTexts = nullptr;
    std::vector<SceneObject*> m_TitleTextsList;
    SceneObject* m_KakeruText = nullptr;
    SceneObject* m_LeftChara = nullptr;
    SceneObject* m_LeftCahraNameText = nullptr;
    std::vector<SceneObject*> m_LeftCahraNameTextList;
    SceneObject* m_LeftCharaImg = nullptr;
    std::vector<SceneObject*> m_LeftCharaImgList;
    SceneObject* m_RightChara = nullptr;
    SceneObject* m_RightCahraNameText = nullptr;
    std::vector<SceneObject*> m_RightCahraNameTextList;
    SceneObject* m_RightCharaImg = nullptr;
    std::vector<SceneObject*> m_RightCharaImgList;
    SceneObject* m_LeftButton = nullptr;
    SceneObject* m_RightButton = nullptr;
    SceneObject* m_SelectButton = nullptr;
    SceneObject* m_SelectButtonText = nullptr;
    SceneObject* m_LeftSelectButton = nullptr;
    SceneObject* m_LeftSelectButtonText = nullptr;
    SceneObject* m_RightSelectButton = nullptr;
    SceneObject* m_RightSelectButtonText = nullptr;
    SceneObject* m_PopUp = nullptr;
    SceneObject* m_PopUpText = nullptr;
    SceneObject* m_OkButton = nullptr;
    SceneObject* m_NoButton = nullptr;
    SceneObject* m_NoButtonText = nullptr;

    // Pages every list has an entry for (the shortest list decides).
    std::int32_t m_pageCount = 0;
    // The activation hook ran since the last Open(): Open() on a screen that
    // is still active (its close fading out) must prepare the display itself.
    bool m_activatedSinceOpen = false;

    // ---- Set up in the scene ----------------------------------------------
    // The story player's object, switched on to go on with the story.
    SceneObject* m_playGame = nullptr;

    // ---- State ---------------------------------------------------------------
    std::int32_t m_selectedNum = 0;
    std::int32_t m_selectLength = 0;
    bool m_selectHenFlag = false;
    bool m_selectCharaFlag = false;
    bool m_fromFooter = false;
    bool m_ready = false;
    bool m_isStartStory = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
