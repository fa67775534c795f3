/*
 * Lets the player pick a reward, shows a rewarded advert and books the outcome into the
 * parameters. The choice is held in m_value from the button tap until the advert's callback, which
 * either keeps it or overwrites it with an error code before kekkaHuyo() turns it into a reward
 * and a message. The title, header and footer are closed while the advert runs and reopened by the
 * callback.
 */
#include "game/home/AddController.h"

#include "game/home/Footer.h"
#include "game/home/Header.h"
#include "game/home/TitleView.h"
#include "game/state/DateTimeText.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/RewardedAdService.h"

#include <ctime>

namespace tovrin::game {

void AddController::registerType(BehaviourRegistry& registry)
{
    registry.define<AddController>("AddController")
        .needs(
            &AddController::m_engine, &AddController::m_log, &AddController::m_clock, &AddController::m_ads)

        .ref("title", &AddController::m_title)
        .ref("header", &AddController::m_header)
        .ref("footer", &AddController::m_footer)
        .ref("itemselect", &AddController::m_itemselect)
        .handler("openItemSelect", &AddController::openItemSelect)
        .handler("closeItemSelect", &AddController::closeItemSelect)
        .handler("pushTiket", &AddController::pushTiket)
        .handler("pushLove", &AddController::pushLove)
        .handler("ShowRewardedAd", &AddController::ShowRewardedAd);
}

void AddController::openItemSelect()
{
    if (m_itemselect)
        m_itemselect->SetActive(true);
}

void AddController::closeItemSelect()
{
    if (m_itemselect)
        m_itemselect->SetActive(false);
}

void AddController::pushTiket()
{
    closeItemSelect();
    // The choice has to be set before the advert starts, because the callback carries only the
    // result and kekkaHuyo() reads the reward from m_value.
    m_value = 1;
    ShowRewardedAd();
}

void AddController::pushLove()
{
    closeItemSelect();
    m_value = 2;
    ShowRewardedAd();
}

void AddController::ShowRewardedAd()
{
    // With no advert ready nothing has been closed yet, so the home screen simply stays as it is.
    if (!m_ads->IsReady(placement))
        return;
    // The result comes in a later frame (never inside Show), so the screens
    // are closed here first and reopened by the result.
    m_ads->Show(placement, [this](AdResult result) { HandleShowResult(result); });
    if (m_title)
        m_title->Close();
    if (m_header)
        m_header->Close();
    if (m_footer)
        m_footer->Close();
}

void AddController::HandleShowResult(AdResult result)
{
    switch (result) {
    case AdResult::Failed:
        // Overwriting the chosen reward is what keeps it from being granted: kekkaHuyo() then sees
        // 98, or 99 for a skipped advert, and only picks an error text.
        m_value = 98;
        kekkaHuyo();
        break;
    case AdResult::Skipped:
        m_value = 99;
        kekkaHuyo();
        break;
    case AdResult::Finished:
        // m_value still holds the choice here, so this is the case that pays out.
        kekkaHuyo();
        break;
    default:
        // An unknown result grants nothing and stores no message, but the steps after the switch
        // still run, so the closed screens come back.
        m_log->warning("AddController: unknown advert result " + std::to_string(static_cast<int>(result)));
        break;
    }
    auto& params = m_engine->params();
    std::time_t now = m_clock->nowSeconds();
    // The time and the flag are stored before the screens reopen, so they open on the new state.
    params.SetParam("addTime", DateTimeText::format(now));
    params.SetParam("addFrag", false);
    if (m_title)
        m_title->Open();
    if (m_header)
        m_header->Open();
    if (m_footer)
        m_footer->Open();
}

void AddController::kekkaHuyo()
{
    auto& params = m_engine->params();
    const char* message = "失敗。再度お試しください";
    // After pushTiket() and a finished advert the value is 1, which adds 2 to "story_stock"; after
    // pushLove() it is 2, which adds 1 to "love_guage". With any value not listed the failure text
    // set above stays and no reward is added.
    switch (m_value) {
    case 1:
        params.AddInt("story_stock", 2);
        message = "チケット二枚ゲットしました！";
        break;
    case 2:
        params.AddInt("love_guage", 1);
        message = "愛情が１増えました！";
        break;
    case 98:
        message = "【エラー】再度お試しください。";
        break;
    case 99:
        message = "【エラー】広告は最後まで閲覧ください。";
        break;
    default:
        break;
    }
    params.SetParam("item_get_flag", true);
    params.SetParam("msg", message);
}

} // namespace tovrin::game
