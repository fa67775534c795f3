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

void SelectChara::onActivate()
{
    Log* log = m_log;
    leftButton = ScreenParts::child(&object(), "LeftCharaButton", log, kScreen);
    rightButton = ScreenParts::child(&object(), "RightCharaButton", log, kScreen);
    m_selectChara = 0;
    m_selectCharaLength = static_cast<std::int32_t>(m_charaObject.size()) - 1;
    firstShow();
}

void SelectChara::firstShow()
{
    for (auto* god : m_charaObject)
        ScreenParts::setActive(god, false);
    ScreenParts::setActive(leftButton, false);
    ScreenParts::setActive(rightButton, false);
    show(m_selectChara);
}

void SelectChara::wire(SceneObject& god)
{
    if (!m_wired.insert(&god).second)
        return;
    // The handlers act on the god shown at the time of the tap, which is the
    // only god object that is active.
    addClick(charaSelectButton, [this] { showSelect(); });
    addClick(charaSetumeiButton, [this] { showAboutChara(); });
    addClick(setumeiTojiruButton, [this] { closePopUp(); });
    addClick(selectYesButton, [this] { startGame(); });
    addClick(selectNoButton, [this] { closePopUp(); });
}

void SelectChara::show(std::int32_t i)
{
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
    charaSelectButton = ScreenParts::child(god, "StartButton", log, kScreen);
    charaSetumeiButton = ScreenParts::child(god, "SetumeiButton", log, kScreen);
    setumei = ScreenParts::child(god, "Setumei", log, kScreen);
    setumeiTojiruButton = ScreenParts::child(setumei, "CloseButton", log, kScreen);
    selectYesButton = ScreenParts::child(setumei, "YesButton", log, kScreen);
    selectNoButton = ScreenParts::child(setumei, "NoButton", log, kScreen);
    setumeiText = ScreenParts::child(setumei, "Text", log, kScreen);
    wire(*god);

    auto& params = m_engine->params();
    const std::int32_t id = i + 1;
    const bool unlocked = params.GetBool(StoryKey::charaField(id, "Kaihou"));
    const bool chosen = params.GetBool(StoryKey::charaField(id, "SentakuSumi"));

    ScreenParts::setActive(charaSelectButton, true);
    ScreenParts::setActive(charaSetumeiButton, true);
    ScreenParts::setActive(setumei, false);
    SceneObject* label = ScreenParts::child(charaSelectButton, "Text", log, kScreen);
    ScreenParts::setActive(label, true);
    if (!unlocked) {
        ScreenParts::setInteractable(charaSelectButton, false);
        ScreenParts::setText(label, "未開放");
    } else if (chosen) {
        ScreenParts::setInteractable(charaSelectButton, false);
        ScreenParts::setText(label, "選択中");
    } else {
        ScreenParts::setInteractable(charaSelectButton, true);
        ScreenParts::setText(label, "連れていく");
    }
    showButton(i);
}

void SelectChara::showButton(std::int32_t i)
{
    ScreenParts::setActive(leftButton, i >= 1 && m_selectCharaLength != 0);
    ScreenParts::setActive(rightButton, m_selectCharaLength - i >= 1 && m_selectCharaLength != 0);
}

void SelectChara::PushLeft()
{
    if (m_selectChara < 1 || m_charaObject.empty())
        return; // the arrow is hidden at the first god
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

void SelectChara::showAboutChara()
{
    ScreenParts::setText(
        setumeiText, m_engine->params().GetString(StoryKey::charaField(m_selectChara + 1, "AboutChara")));
    ScreenParts::setActive(setumei, true);
    ScreenParts::setActive(setumeiTojiruButton, true);
    ScreenParts::setActive(selectYesButton, false);
    ScreenParts::setActive(selectNoButton, false);
}

void SelectChara::showSelect()
{
    ScreenParts::setText(
        setumeiText, "この神を連れていきますか？\n選択すると、この神との物語がはじめから再生されます。");
    ScreenParts::setActive(setumei, true);
    ScreenParts::setActive(setumeiTojiruButton, false);
    ScreenParts::setActive(selectYesButton, true);
    ScreenParts::setActive(selectNoButton, true);
}

void SelectChara::closePopUp()
{
    ScreenParts::setActive(setumei, false);
}

void SelectChara::OnTapBack()
{
    Close();
    if (m_home)
        m_home->Open();
}

void SelectChara::startGame()
{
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
