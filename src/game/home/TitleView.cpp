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
    auto definition = registry.define<TitleView>("TitleView");
    StockTitleView::registerStock<TitleView>(definition);
    definition.ref("header", &TitleView::header)
        .ref("footer", &TitleView::footer)
        .ref("IsNewButton", &TitleView::IsNewButton)
        .ref("playGame", &TitleView::playGame)
        .ref("tutorial", &TitleView::tutorial)
        .ref("eatFood", &TitleView::eatFood)
        .ref("quiz", &TitleView::quiz)
        .ref("AddButton", &TitleView::AddButton)
        .ref("GetItem", &TitleView::GetItem)
        .ref("ItemGetText", &TitleView::ItemGetText)
        .ref("selectChara", &TitleView::selectChara)
        .handler("closePopUp", &TitleView::closePopUp)
        .handler("OnTapStartStory", &TitleView::OnTapStartStory)
        .handler("OnTapUpKamido", &TitleView::OnTapUpKamido)
        .handler("OnTapQuiz", &TitleView::OnTapQuiz)
        .handler("OnTapSelectChara", &TitleView::OnTapSelectChara);
}

ScenarioEngine& TitleView::Engine()
{
    if (!engine)
        engine = services().scenario;
    return *engine;
}

void TitleView::onOpen()
{
    StockTitleView::onOpen();
    auto& params = Engine().params();
    // The header first: its activation hands out the day's login tickets,
    // which the story button shows below.
    if (header)
        header->Open();
    if (footer)
        footer->Open();
    if (params.GetBool("item_get_flag") && GetItem && !GetItem->activeSelf()) {
        GetItem->SetActive(true);
        if (services().audio)
            services().audio->playInterface("reward");
        if (ItemGetText)
            ItemGetText->setText(params.GetString("msg"));
    }
    if (tutorial) {
        if (params.GetBool("new"))
            tutorial->Open();
        else
            tutorial->Close();
    }
    auto* startGame = object().Find("StartGame");
    auto* icon = startGame ? startGame->Find("IconImage") : nullptr;
    auto* ticketText = icon ? icon->Find("Text") : nullptr;
    if (auto* text = ticketText ? ticketText->component<Text>() : nullptr) {
        auto value = params.GetParam("login_ticket");
        text->setText(value ? paramValueText(*value) : std::string());
    } else if (services().log) {
        services().log->error(
            "TitleView: StartGame/IconImage/Text not found; the login tickets are not shown");
    }
}

void TitleView::onFrame()
{
    if (auto* button = AddButton ? AddButton->component<Button>() : nullptr)
        button->setInteractable(Engine().params().GetBool("addFrag"));
}

void TitleView::closePopUp()
{
    if (!GetItem || !GetItem->activeSelf())
        return;
    GetItem->SetActive(false);
    Engine().params().SetParam("item_get_flag", false);
}

void TitleView::CloseTitle()
{
    if (header)
        header->Close();
    Close();
}

void TitleView::OnTapStartStory()
{
    CloseTitle();
    if (playGame)
        playGame->SetActive(true);
}

void TitleView::OnTapUpKamido()
{
    CloseTitle();
    if (eatFood)
        eatFood->showKamido();
}

void TitleView::OnTapQuiz()
{
    CloseTitle();
    if (quiz)
        quiz->Open();
}

void TitleView::OnTapSelectChara()
{
    CloseTitle();
    if (selectChara)
        selectChara->Open();
}

} // namespace tovrin::game
