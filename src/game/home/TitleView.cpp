/*
 * Opens the home screen together with its header and footer, and sends each tap on to another
 * screen. Parameters carry the state between the screens: "item_get_flag" and "msg" describe a
 * waiting reward, "new" decides on the tutorial, and "addFrag" enables the advert button. The taps
 * go through CloseTitle first, which closes this view and the header but leaves the footer open.
 */
#include "game/home/TitleView.h"

#include "game/home/EatFood.h"
#include "game/home/Footer.h"
#include "game/home/Header.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/screens/Config.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void TitleView::registerType(BehaviourRegistry& registry)
{
    auto definition = registry.define<TitleView>("TitleView")
                          .needs(&TitleView::m_engine, &TitleView::m_log, &TitleView::m_audio);
    // The stock bindings and the ones below go into the same definition, which is why it is kept
    // in a variable.
    StockTitleView::registerStock<TitleView>(definition);
    definition.ref("header", &TitleView::m_header)
        .ref("footer", &TitleView::m_footer)
        .ref("IsNewButton", &TitleView::m_IsNewButton)
        .ref("playGame", &TitleView::m_playGame)
        .ref("tutorial", &TitleView::m_tutorial)
        .ref("eatFood", &TitleView::m_eatFood)
        .ref("quiz", &TitleView::m_quiz)
        .ref("AddButton", &TitleView::m_AddButton)
        .ref("GetItem", &TitleView::m_GetItem)
        .ref("ItemGetText", &TitleView::m_ItemGetText)
        .ref("selectChara", &TitleView::m_selectChara)
        .handler("closePopUp", &TitleView::closePopUp)
        .handler("OnTapStartStory", &TitleView::OnTapStartStory)
        .handler("OnTapUpKamido", &TitleView::OnTapUpKamido)
        .handler("OnTapQuiz", &TitleView::OnTapQuiz)
        .handler("OnTapSelectChara", &TitleView::OnTapSelectChara);
}

void TitleView::onOpen()
{
    StockTitleView::onOpen();
    auto& params = m_engine->params();
    // The header first: its activation hands out the day's login tickets,
    // which the story button shows below.
    if (m_header)
        m_header->Open();
    if (m_footer)
        m_footer->Open();
    // The activeSelf test keeps a second opening from playing the sound again while the pop-up is
    // still up. The flag stays set until closePopUp clears it.
    if (params.GetBool("item_get_flag") && m_GetItem && !m_GetItem->activeSelf()) {
        m_GetItem->SetActive(true);
        m_audio->playInterface("reward");
        if (m_ItemGetText)
            m_ItemGetText->setText(params.GetString("msg"));
    }
    if (m_tutorial) {
        if (params.GetBool("new"))
            m_tutorial->Open();
        else
            m_tutorial->Close();
    }
    // Each lookup step passes a null on, so a missing object anywhere on the path ends in the one
    // error below.
    auto* startGame = object().Find("StartGame");
    auto* icon = startGame ? startGame->Find("IconImage") : nullptr;
    auto* ticketText = icon ? icon->Find("Text") : nullptr;
    if (auto* text = ticketText ? ticketText->component<Text>() : nullptr) {
        // Read as a generic value and turned into text, so the parameter's type does not matter
        // here; an absent one shows as empty.
        auto value = params.GetParam("login_ticket");
        text->setText(value ? paramValueText(*value) : std::string());
    } else {
        m_log->error("TitleView: StartGame/IconImage/Text not found; the login tickets are not shown");
    }
}

void TitleView::onFrame()
{
    // Checked every frame because Header::advertCooldown sets "addFrag" while this screen is
    // already open, once the cooldown has run out.
    if (auto* button = m_AddButton ? m_AddButton->component<Button>() : nullptr)
        button->setInteractable(m_engine->params().GetBool("addFrag"));
}

void TitleView::closePopUp()
{
    // Without a visible pop-up the flag is left alone, so a reward that has not been shown yet is
    // still waiting at the next opening.
    if (!m_GetItem || !m_GetItem->activeSelf())
        return;
    m_GetItem->SetActive(false);
    m_engine->params().SetParam("item_get_flag", false);
}

// The footer is not closed here, so its tabs remain on the screen that a tap opens.
void TitleView::CloseTitle()
{
    if (m_header)
        m_header->Close();
    Close();
}

void TitleView::OnTapStartStory()
{
    // The home screen closes even when the target reference is unset; the null test only skips the
    // opening.
    CloseTitle();
    if (m_playGame)
        m_playGame->SetActive(true);
}

void TitleView::OnTapUpKamido()
{
    CloseTitle();
    if (m_eatFood)
        m_eatFood->showKamido();
}

void TitleView::OnTapQuiz()
{
    CloseTitle();
    if (m_quiz)
        m_quiz->Open();
}

void TitleView::OnTapSelectChara()
{
    CloseTitle();
    if (m_selectChara)
        m_selectChara->Open();
}

} // namespace tovrin::game
