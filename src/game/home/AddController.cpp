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
        .ref("title", &AddController::title)
        .ref("header", &AddController::header)
        .ref("footer", &AddController::footer)
        .ref("itemselect", &AddController::itemselect)
        .handler("openItemSelect", &AddController::openItemSelect)
        .handler("closeItemSelect", &AddController::closeItemSelect)
        .handler("pushTiket", &AddController::pushTiket)
        .handler("pushLove", &AddController::pushLove)
        .handler("ShowRewardedAd", &AddController::ShowRewardedAd);
}

ScenarioEngine& AddController::Engine()
{
    if (!engine)
        engine = services().scenario;
    return *engine;
}

void AddController::openItemSelect()
{
    if (itemselect)
        itemselect->SetActive(true);
}

void AddController::closeItemSelect()
{
    if (itemselect)
        itemselect->SetActive(false);
}

void AddController::pushTiket()
{
    closeItemSelect();
    value = 1;
    ShowRewardedAd();
}

void AddController::pushLove()
{
    closeItemSelect();
    value = 2;
    ShowRewardedAd();
}

void AddController::ShowRewardedAd()
{
    auto* ads = services().ads;
    if (!ads || !ads->IsReady(placement))
        return;
    // The result comes in a later frame (never inside Show), so the screens
    // are closed here first and reopened by the result.
    ads->Show(placement, [this](AdResult result) { HandleShowResult(result); });
    if (title)
        title->Close();
    if (header)
        header->Close();
    if (footer)
        footer->Close();
}

void AddController::HandleShowResult(AdResult result)
{
    switch (result) {
    case AdResult::Failed:
        value = 98;
        kekkaHuyo();
        break;
    case AdResult::Skipped:
        value = 99;
        kekkaHuyo();
        break;
    case AdResult::Finished:
        kekkaHuyo();
        break;
    default:
        if (services().log)
            services().log->warning(
                "AddController: unknown advert result " + std::to_string(static_cast<int>(result)));
        break;
    }
    auto& params = Engine().params();
    std::time_t now = services().clock ? services().clock->nowSeconds() : std::time(nullptr);
    params.SetParam("addTime", DateTimeText::format(now));
    params.SetParam("addFrag", false);
    if (title)
        title->Open();
    if (header)
        header->Open();
    if (footer)
        footer->Open();
}

void AddController::kekkaHuyo()
{
    auto& params = Engine().params();
    const char* message = "失敗。再度お試しください";
    switch (value) {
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
