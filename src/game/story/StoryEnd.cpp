/*
 * Shows the result of the chapter just played and offers the way on according to the tickets left.
 * Each activation, or an Open() on a screen already open, reads the stored position through
 * readChapter() and then leads to show(), which first handles a finished chapter, then gives way
 * to the route-finished page, and otherwise sets up the next button for a login ticket, a stock
 * ticket or none. The home and next buttons close the screen and hand over to the home screen or
 * the story player.
 */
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
        .needs(&StoryEnd::m_engine, &StoryEnd::m_log)

        .ref("title", &StoryEnd::m_title)
        .ref("playGame", &StoryEnd::m_playGame)
        .handler("OnTapTitle", &StoryEnd::OnTapTitle)
        .handler("OnTapNext", &StoryEnd::OnTapNext)
        .handler("OnTapStockConsent", &StoryEnd::OnTapStockConsent)
        .handler("OnTapBonusStory", &StoryEnd::OnTapBonusStory);
}

void StoryEnd::onActivate()
{
    // Tells the onOpen() that follows in the same Open() that no second refresh is needed. On the
    // very first activation the child objects are not looked up yet, so onFirstStart() shows the
    // screen instead.
    m_activatedByOpen = true;
    readChapter();
    if (m_isReady)
        show();
}

void StoryEnd::onOpen()
{
    // Opened while it was open (the route-finished page over a chapter's
    // result): no activation ran, so the screen refreshes here.
    if (!m_activatedByOpen && m_isReady) {
        readChapter();
        show();
    }
    m_activatedByOpen = false;
}

void StoryEnd::onFirstStart()
{
    if (auto* titleObject = object().Find("Title"))
        m_TitleText = titleObject->Find("Text");
    m_kekkaArea = object().Find("kekkaArea");
    if (m_kekkaArea)
        m_kekkaAreaText = m_kekkaArea->Find("Text");
    m_toTitleBottun = object().Find("ToTitleButton");
    m_toNextStoryBottun = object().Find("ToNextButton");
    m_bonusPanel = object().Find("Characters");
    if (m_toNextStoryBottun)
        if (auto* text = m_toNextStoryBottun->Find("Text"))
            m_toNextStoryBottunText = text->component<Text>();
    if (!m_TitleText || !m_kekkaArea || !m_kekkaAreaText || !m_toTitleBottun || !m_toNextStoryBottun
        || !m_toNextStoryBottunText)
        m_log->error("StoryEnd: the screen lacks one of Title/Text, kekkaArea/Text, ToTitleButton, "
                     "ToNextButton/Text");
    // Added once here, while show() replaces the next button's listener because its action depends
    // on the tickets.
    if (auto* button = m_toTitleBottun ? m_toTitleBottun->component<Button>() : nullptr)
        button->onClick.AddListener([this] { OnTapTitle(); });
    m_isReady = true;
    show();
}

void StoryEnd::readChapter()
{
    auto& params = m_engine->params();
    m_charaId = params.GetInt("chara_id");
    m_charaName = params.GetString(StoryKey::charaField(m_charaId, "CharaName"));
    m_storyId = params.GetInt("last_story_ld");
    m_storyTitle = params.GetString(StoryKey::storyField(m_charaId, m_storyId, "title"));
    m_chapter = params.GetInt("chapter_id");
}

void StoryEnd::show()
{
    auto& params = m_engine->params();
    if (params.GetBool("storyEndFlag")) {
        ScreenParts::setText(m_TitleText,
            m_charaName + "ルート\n" + m_storyTitle + "\n第" + std::to_string(m_chapter) + "話終了");
        // Cleared so that a later refresh of the screen does not report the same chapter again.
        params.SetParam("storyEndFlag", false);
        ScreenParts::setActive(m_kekkaArea, true);
        const std::int32_t before = params.GetInt("last_love_guage");
        const std::int32_t now = params.GetInt("love_guage");
        // Endings are checked first, then route 0 and story 0, and the affection is compared only
        // for the rest. A rise, say from 4 to 6, gives affectionUpText; otherwise this first value
        // stays.
        const char* result = affectionDownText;
        if (m_storyId == 9 || m_storyId == 10)
            result = endingResultText;
        else if (m_charaId == 0 || m_storyId == 0)
            result = commonResultText;
        else if (before < now)
            result = affectionUpText;
        ScreenParts::setText(m_kekkaAreaText, result);
        // The next finished chapter is compared with this value.
        params.SetParam("last_love_guage", now);
    }

    // Comes after the block above, so the flag is cleared and the affection stored even when this
    // page replaces the result.
    if (m_routeFinished) {
        showRouteFinished();
        return;
    }
    // An earlier route-finished page may have left the panel on.
    ScreenParts::setActive(m_bonusPanel, false);

    const std::int32_t tickets = params.GetInt("login_ticket");
    const std::int32_t stock = params.GetInt("story_stock");
    auto* next = m_toNextStoryBottun ? m_toNextStoryBottun->component<Button>() : nullptr;
    if (tickets >= 1) {
        ScreenParts::setActive(m_toTitleBottun, true);
        ScreenParts::setActive(m_toNextStoryBottun, true);
        if (next) {
            // Without this the listeners of earlier calls would stay, and one tap could run both
            // OnTapNext() and OnTapStockConsent().
            next->onClick.RemoveAllListeners();
            next->onClick.AddListener([this] { OnTapNext(); });
        }
        if (m_toNextStoryBottunText)
            m_toNextStoryBottunText->setText("続きを読む");
        return;
    }
    // Login tickets go first; here the chapter text set above is overwritten by the question about
    // the stock.
    if (stock >= 1) {
        ScreenParts::setText(m_TitleText, "ログインボーナスチケットがないよ");
        ScreenParts::setActive(m_kekkaArea, true);
        ScreenParts::setText(m_kekkaAreaText,
            "所持チケット数：" + std::to_string(stock) + "枚\n続きを読むには所持チケットを消費します。");
        ScreenParts::setActive(m_toTitleBottun, true);
        ScreenParts::setActive(m_toNextStoryBottun, true);
        if (next) {
            next->onClick.RemoveAllListeners();
            next->onClick.AddListener([this] { OnTapStockConsent(); });
        }
        if (m_toNextStoryBottunText)
            m_toNextStoryBottunText->setText("チケットを消費して続きを読む");
        return;
    }
    ScreenParts::setText(m_TitleText, "チケットがないよ");
    ScreenParts::setActive(m_kekkaArea, true);
    ScreenParts::setText(m_kekkaAreaText,
        "所持チケット数：" + std::to_string(0)
            + "枚\n続きを読むには\nログインチケットの\n回復(毎朝５時)"
              "を待つか\n広告を見て所持チケットを増やしてね。");
    ScreenParts::setActive(m_toTitleBottun, true);
    ScreenParts::setActive(m_toNextStoryBottun, false);
}

// Resets the flag at once, so the page is shown a single time per request and the next show()
// returns to the ticket choice.
void StoryEnd::showRouteFinished()
{
    m_routeFinished = false;
    ScreenParts::setText(m_TitleText, m_charaName + routeFinishedTitle);
    ScreenParts::setActive(m_kekkaArea, true);
    ScreenParts::setText(m_kekkaAreaText, routeFinishedText);
    ScreenParts::setActive(m_toTitleBottun, true);
    ScreenParts::setActive(m_toNextStoryBottun, false);
    if (m_bonusPanel) {
        m_bonusPanel->SetActive(true);
        if (auto* panel = m_bonusPanel->Find("CharaSentaku_twoIsOne"))
            panel->SetActive(true);
    }
}

// Only closes this screen; nothing is opened from here.
void StoryEnd::OnTapBonusStory()
{
    Close();
}

void StoryEnd::openRouteFinished()
{
    // Set before Open(), as the activation or onOpen() it triggers may call show() right away.
    m_routeFinished = true;
    Open();
}

void StoryEnd::OnTapTitle()
{
    Close();
    if (!m_title) {
        m_log->error("StoryEnd: no home screen is set in the scene");
        return;
    }
    if (auto* view = m_title->component<View>())
        view->Open();
    else
        m_title->SetActive(true);
}

void StoryEnd::OnTapNext()
{
    Close();
    if (m_playGame)
        m_playGame->gameObject()->SetActive(true);
    else
        m_log->error("StoryEnd: no story player is set in the scene");
}

void StoryEnd::OnTapStockConsent()
{
    // Set before OnTapNext(), since activating the player starts a turn that checks for a ticket.
    m_engine->params().SetParam("story_stockFlag", true);
    OnTapNext();
}

} // namespace tovrin::game
