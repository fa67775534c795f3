/*
 * Shows one god of a list at a time and starts the story with the one the player confirms. Each
 * activation goes through firstShow() to show(), which switches a god object on, points the button
 * members at that object's children and sets their state from the parameters. The arrows hide the
 * current god before they call show() for its neighbour. The index m_selectChara is shared by all
 * of this: the pop-up text and startGame() read it at the time of the tap.
 */
#include "game/choice/SelectChara.h"

#include "game/ScreenParts.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <string>

namespace tovrin::game {

namespace {

constexpr const char* kScreen = "SelectChara";

// Adds to the listeners the button already has, so calling this twice for one button makes a tap
// run the listener twice. wire() guards against that.
void addClick(SceneObject* object, std::function<void()> listener)
{
    if (auto* b = ScreenParts::button(object))
        b->onClick.AddListener(std::move(listener));
}

} // namespace

void SelectChara::registerType(BehaviourRegistry& registry)
{
    registry.define<SelectChara>("SelectChara")
        .needs(&SelectChara::m_engine, &SelectChara::m_log)

        .ref("charaObject", &SelectChara::m_charaObject)
        .ref("playGame", &SelectChara::m_playGame)
        .ref("home", &SelectChara::m_home)
        .handler("PushLeft", &SelectChara::PushLeft)
        .handler("PushRight", &SelectChara::PushRight)
        .handler("OnTapBack", &SelectChara::OnTapBack);
}

// The arrows belong to the screen and are looked up here, while the buttons of a god are looked up
// in show(), because each god object has its own set.
void SelectChara::onActivate()
{
    Log* log = m_log;
    m_leftButton = ScreenParts::child(&object(), "LeftCharaButton", log, kScreen);
    m_rightButton = ScreenParts::child(&object(), "RightCharaButton", log, kScreen);
    m_selectChara = 0;
    // This is the last valid index, not the number of gods: 4 gods give 3, a single god gives 0
    // and an empty list gives -1.
    m_selectCharaLength = static_cast<std::int32_t>(m_charaObject.size()) - 1;
    firstShow();
}

void SelectChara::firstShow()
{
    for (auto* god : m_charaObject)
        ScreenParts::setActive(god, false);
    ScreenParts::setActive(m_leftButton, false);
    ScreenParts::setActive(m_rightButton, false);
    show(m_selectChara);
}

// Works on the button members, not on children looked up from `god`, so show() must have pointed
// them at this god's children before the call.
void SelectChara::wire(SceneObject& god)
{
    if (!m_wired.insert(&god).second)
        return;
    // The handlers act on the god shown at the time of the tap, which is the
    // only god object that is active.
    addClick(m_charaSelectButton, [this] { showSelect(); });
    addClick(m_charaSetumeiButton, [this] { showAboutChara(); });
    addClick(m_setumeiTojiruButton, [this] { closePopUp(); });
    addClick(m_selectYesButton, [this] { startGame(); });
    addClick(m_selectNoButton, [this] { closePopUp(); });
}

void SelectChara::show(std::int32_t i)
{
    // This has to come before the clamp: with an empty list the upper bound is -1, and std::clamp
    // is undefined when the upper bound is below the lower one.
    if (m_charaObject.empty()) {
        m_log->error(std::string(kScreen) + ": no god objects (reference charaObject)");
        return;
    }
    i = std::clamp(i, 0, m_selectCharaLength);
    m_selectChara = i;
    SceneObject* god = m_charaObject[static_cast<size_t>(i)];
    if (!god)
        return;
    ScreenParts::setActive(god, true);

    // Missing children are logged the first time the god is shown.
    Log* log = m_wired.count(god) ? nullptr : m_log;
    m_charaSelectButton = ScreenParts::child(god, "StartButton", log, kScreen);
    m_charaSetumeiButton = ScreenParts::child(god, "SetumeiButton", log, kScreen);
    m_setumei = ScreenParts::child(god, "Setumei", log, kScreen);
    m_setumeiTojiruButton = ScreenParts::child(m_setumei, "CloseButton", log, kScreen);
    m_selectYesButton = ScreenParts::child(m_setumei, "YesButton", log, kScreen);
    m_selectNoButton = ScreenParts::child(m_setumei, "NoButton", log, kScreen);
    m_setumeiText = ScreenParts::child(m_setumei, "Text", log, kScreen);
    // Comes after the lookups, whose results it uses, and after `log` was chosen, because it
    // enters the god in m_wired and that entry is what silences the log on later visits.
    wire(*god);

    auto& params = m_engine->params();
    const std::int32_t id = i + 1;
    const bool unlocked = params.GetBool(StoryKey::charaField(id, "Kaihou"));
    const bool chosen = params.GetBool(StoryKey::charaField(id, "SentakuSumi"));

    ScreenParts::setActive(m_charaSelectButton, true);
    ScreenParts::setActive(m_charaSetumeiButton, true);
    // Closes the pop-up again in case it was open when this god was last shown.
    ScreenParts::setActive(m_setumei, false);
    SceneObject* label = ScreenParts::child(m_charaSelectButton, "Text", log, kScreen);
    ScreenParts::setActive(label, true);
    // The god already chosen: its button is drawn as the selected one (a
    // tab's look), not greyed like the button of a god still locked.
    if (Button* start = ScreenParts::button(m_charaSelectButton))
        start->setTab(unlocked && chosen);
    // The lock is tested first, so a god that is marked as chosen but still locked is shown as
    // locked. In both of these cases the button cannot be tapped, and only an unlocked god not yet
    // chosen can open the confirmation.
    if (!unlocked) {
        ScreenParts::setInteractable(m_charaSelectButton, false);
        ScreenParts::setText(label, "未開放");
    } else if (chosen) {
        ScreenParts::setInteractable(m_charaSelectButton, false);
        ScreenParts::setText(label, "選択中");
    } else {
        ScreenParts::setInteractable(m_charaSelectButton, true);
        ScreenParts::setText(label, "連れていく");
    }
    showButton(i);
}

// Compares the index with the last one. With 3 gods the last index is 2: index 0 shows only the
// right arrow, 1 shows both and 2 shows only the left. A single god shows neither.
void SelectChara::showButton(std::int32_t i)
{
    ScreenParts::setActive(m_leftButton, i >= 1 && m_selectCharaLength != 0);
    ScreenParts::setActive(m_rightButton, m_selectCharaLength - i >= 1 && m_selectCharaLength != 0);
}

void SelectChara::PushLeft()
{
    if (m_selectChara < 1 || m_charaObject.empty())
        return; // the arrow is hidden at the first god
    // show() switches the new god on but does not hide the old one, so that must happen while
    // m_selectChara still points at it.
    ScreenParts::setActive(m_charaObject[static_cast<size_t>(m_selectChara)], false);
    m_selectChara -= 1;
    show(m_selectChara);
}

void SelectChara::PushRight()
{
    if (m_selectChara >= m_selectCharaLength || m_charaObject.empty())
        return; // the arrow is hidden at the last god
    ScreenParts::setActive(m_charaObject[static_cast<size_t>(m_selectChara)], false);
    m_selectChara += 1;
    show(m_selectChara);
}

// Shares the pop-up and its text object with showSelect(). Each of the two sets the text and all
// three buttons, so it does not matter which one was used before.
void SelectChara::showAboutChara()
{
    ScreenParts::setText(
        m_setumeiText, m_engine->params().GetString(StoryKey::charaField(m_selectChara + 1, "AboutChara")));
    ScreenParts::setActive(m_setumei, true);
    ScreenParts::setActive(m_setumeiTojiruButton, true);
    ScreenParts::setActive(m_selectYesButton, false);
    ScreenParts::setActive(m_selectNoButton, false);
}

void SelectChara::showSelect()
{
    ScreenParts::setText(
        m_setumeiText, "この神を連れていきますか？\n選択すると、この神との物語がはじめから再生されます。");
    ScreenParts::setActive(m_setumei, true);
    ScreenParts::setActive(m_setumeiTojiruButton, false);
    ScreenParts::setActive(m_selectYesButton, true);
    ScreenParts::setActive(m_selectNoButton, true);
}

// Hiding the parent is enough here, as the next opening sets the state of each button again.
void SelectChara::closePopUp()
{
    ScreenParts::setActive(m_setumei, false);
}

void SelectChara::OnTapBack()
{
    Close();
    if (m_home)
        m_home->Open();
}

void SelectChara::startGame()
{
    // The route is written before the story player's object is switched on, so that whatever runs
    // on its activation already finds the new values. The god id is the index plus one: index 2
    // writes a "chara_id" of 3.
    auto& params = m_engine->params();
    params.SetParam("chara_id", m_selectChara + 1);
    params.SetParam("last_story_ld", 1);
    params.SetParam("chapter_id", 0);
    params.SetParam("selectFlag", false);
    if (!m_playGame)
        m_log->error(std::string(kScreen) + ": no story player object (reference playGame)");
    ScreenParts::setActive(m_playGame, true);
    ScreenParts::setActive(&object(), false);
}

} // namespace tovrin::game
