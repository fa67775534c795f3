#include "game/story/StoryEnd.h"

#include "game/ScreenParts.h"
#include "game/state/StoryKey.h"
#include "game/story/PlayGame.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void StoryEnd::registerType(BehaviourRegistry& registry)
{
    registry.define<StoryEnd>("StoryEnd")
        .ref("title", &StoryEnd::title)
        .ref("playGame", &StoryEnd::playGame)
        .handler("OnTapTitle", &StoryEnd::OnTapTitle)
        .handler("OnTapNext", &StoryEnd::OnTapNext)
        .handler("OnTapStockConsent", &StoryEnd::OnTapStockConsent)
        .handler("OnTapBonusStory", &StoryEnd::OnTapBonusStory);
}

ScenarioEngine& StoryEnd::Engine()
{
    if (!m_engine)
        m_engine = services().scenario;
    return *m_engine;
}

void StoryEnd::onActivate()
{
    m_activatedByOpen = true;
    readChapter();
    if (isReady)
        show();
}

void StoryEnd::onOpen()
{
    // Opened while it was open (the route-finished page over a chapter's
    // result): no activation ran, so the screen refreshes here.
    if (!m_activatedByOpen && isReady) {
        readChapter();
        show();
    }
    m_activatedByOpen = false;
}

void StoryEnd::onFirstStart()
{
    if (auto* titleObject = object().Find("Title"))
        TitleText = titleObject->Find("Text");
    kekkaArea = object().Find("kekkaArea");
    if (kekkaArea)
        kekkaAreaText = kekkaArea->Find("Text");
    toTitleBottun = object().Find("ToTitleButton");
    toNextStoryBottun = object().Find("ToNextButton");
    bonusPanel = object().Find("Characters");
    if (toNextStoryBottun)
        if (auto* text = toNextStoryBottun->Find("Text"))
            toNextStoryBottunText = text->component<Text>();
    if (!TitleText || !kekkaArea || !kekkaAreaText || !toTitleBottun || !toNextStoryBottun
        || !toNextStoryBottunText)
        if (auto* log = services().log)
            log->error("StoryEnd: the screen lacks one of Title/Text, kekkaArea/Text, ToTitleButton, "
                       "ToNextButton/Text");
    if (auto* button = toTitleBottun ? toTitleBottun->component<Button>() : nullptr)
        button->onClick.AddListener([this] { OnTapTitle(); });
    isReady = true;
    show();
}

void StoryEnd::readChapter()
{
    auto& params = Engine().params();
    charaId = params.GetInt("chara_id");
    charaName = params.GetString(StoryKey::charaField(charaId, "CharaName"));
    storyId = params.GetInt("last_story_ld");
    storyTitle = params.GetString(StoryKey::storyField(charaId, storyId, "title"));
    chapter = params.GetInt("chapter_id");
}

void StoryEnd::show()
{
    auto& params = Engine().params();
    if (params.GetBool("storyEndFlag")) {
        ScreenParts::setText(
            TitleText, charaName + "ルート\n" + storyTitle + "\n第" + std::to_string(chapter) + "話終了");
        params.SetParam("storyEndFlag", false);
        ScreenParts::setActive(kekkaArea, true);
        const std::int32_t before = params.GetInt("last_love_guage");
        const std::int32_t now = params.GetInt("love_guage");
        const char* result = affectionDownText;
        if (storyId == 9 || storyId == 10)
            result = endingResultText;
        else if (charaId == 0 || storyId == 0)
            result = commonResultText;
        else if (before < now)
            result = affectionUpText;
        ScreenParts::setText(kekkaAreaText, result);
        params.SetParam("last_love_guage", now);
    }

    if (m_routeFinished) {
        showRouteFinished();
        return;
    }
    ScreenParts::setActive(bonusPanel, false);

    const std::int32_t tickets = params.GetInt("login_ticket");
    const std::int32_t stock = params.GetInt("story_stock");
    auto* next = toNextStoryBottun ? toNextStoryBottun->component<Button>() : nullptr;
    if (tickets >= 1) {
        ScreenParts::setActive(toTitleBottun, true);
        ScreenParts::setActive(toNextStoryBottun, true);
        if (next) {
            next->onClick.RemoveAllListeners();
            next->onClick.AddListener([this] { OnTapNext(); });
        }
        if (toNextStoryBottunText)
            toNextStoryBottunText->setText("続きを読む");
        return;
    }
    if (stock >= 1) {
        ScreenParts::setText(TitleText, "ログインボーナスチケットがないよ");
        ScreenParts::setActive(kekkaArea, true);
        ScreenParts::setText(kekkaAreaText,
            "所持チケット数：" + std::to_string(stock) + "枚\n続きを読むには所持チケットを消費します。");
        ScreenParts::setActive(toTitleBottun, true);
        ScreenParts::setActive(toNextStoryBottun, true);
        if (next) {
            next->onClick.RemoveAllListeners();
            next->onClick.AddListener([this] { OnTapStockConsent(); });
        }
        if (toNextStoryBottunText)
            toNextStoryBottunText->setText("チケットを消費して続きを読む");
        return;
    }
    ScreenParts::setText(TitleText, "チケットがないよ");
    ScreenParts::setActive(kekkaArea, true);
    ScreenParts::setText(kekkaAreaText,
        "所持チケット数：" + std::to_string(0)
            + "枚\n続きを読むには\nログインチケットの\n回復(毎朝５時)"
              "を待つか\n広告を見て所持チケットを増やしてね。");
    ScreenParts::setActive(toTitleBottun, true);
    ScreenParts::setActive(toNextStoryBottun, false);
}

void StoryEnd::showRouteFinished()
{
    m_routeFinished = false;
    ScreenParts::setText(TitleText, charaName + routeFinishedTitle);
    ScreenParts::setActive(kekkaArea, true);
    ScreenParts::setText(kekkaAreaText, routeFinishedText);
    ScreenParts::setActive(toTitleBottun, true);
    ScreenParts::setActive(toNextStoryBottun, false);
    if (bonusPanel) {
        bonusPanel->SetActive(true);
        if (auto* panel = bonusPanel->Find("CharaSentaku_twoIsOne"))
            panel->SetActive(true);
    }
}

void StoryEnd::OnTapBonusStory()
{
    Close();
}

void StoryEnd::openRouteFinished()
{
    m_routeFinished = true;
    Open();
}

void StoryEnd::OnTapTitle()
{
    Close();
    if (!title) {
        if (auto* log = services().log)
            log->error("StoryEnd: no home screen is set in the scene");
        return;
    }
    if (auto* view = title->component<View>())
        view->Open();
    else
        title->SetActive(true);
}

void StoryEnd::OnTapNext()
{
    Close();
    if (playGame)
        playGame->gameObject()->SetActive(true);
    else if (auto* log = services().log)
        log->error("StoryEnd: no story player is set in the scene");
}

void StoryEnd::OnTapStockConsent()
{
    Engine().params().SetParam("story_stockFlag", true);
    OnTapNext();
}

} // namespace tovrin::game
