#include "game/server/UpdateCheck.h"

#include "game/server/ServerForm.h"
#include "platform/scenario/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AppControl.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/SystemDialog.h"
#include "platform/services/UrlOpener.h"

#include <algorithm>

namespace tovrin::game {

void UpdateCheck::registerType(BehaviourRegistry& registry)
{
    registry.define<UpdateCheck>("UpdateCheck")
        .field("googlePlayUrl", &UpdateCheck::googlePlayUrl)
        .ref("waitWhileActive", &UpdateCheck::waitWhileActive);
}

ScenarioEngine& UpdateCheck::Engine()
{
    if (!engine)
        engine = services().scenario;
    return *engine;
}

void UpdateCheck::onCreate()
{
    if (googlePlayUrl.empty() && services().settings)
        googlePlayUrl = services().settings->storeUrl;
}

void UpdateCheck::onFirstStart()
{
    StartRoutine(checkWhenLoaded());
}

Routine UpdateCheck::checkWhenLoaded()
{
    auto loading = [this] {
        return std::any_of(waitWhileActive.begin(), waitWhileActive.end(),
            [](SceneObject* o) { return o && o->activeSelf(); });
    };
    while (loading())
        co_await NextFrame {};
    CheckVersion();
}

void UpdateCheck::CheckVersion()
{
    m_checked = true;
    FormPost map;
    map.add("appVer", std::string(appVer));
    map.add("assetUtageVer", Engine().params().GetString("asset_utage_ver"));
    auto response = OnSend(std::move(map));
    if (!response)
        return;
    if (*response == "errorSystem")
        ShowError(std::string(errorSystemText), [this] { ExitGame(); });
    else if (*response == "errorUtageAsset")
        ShowError(std::string(errorUtageAssetText), [this] { ReDownload(); });
}

std::optional<std::string> UpdateCheck::OnSend(FormPost map)
{
    auto response = ServerForm::post(services(), std::move(map), URL);
    if (!response)
        ShowError(std::string(networkFailureText), [this] { ExitGame(); });
    return response;
}

void UpdateCheck::ShowError(std::string msg, std::function<void()> buttonAction)
{
    auto* dialog = services().dialog;
    if (!dialog || !dialog->available())
        return;
    dialog->ShowOneButtonDialog(std::move(msg), dialog->LocalizeSystemText(SystemTextKey::Ok),
        [alive = std::weak_ptr<int>(m_alive), action = std::move(buttonAction)] {
            if (!alive.expired() && action)
                action();
        });
    object().SetActive(false);
}

void UpdateCheck::ReDownload()
{
    if (auto* assets = services().assets; assets && !assets->DeleteAllCache() && services().log)
        services().log->error("UpdateCheck: the download cache could not be deleted completely");
    if (services().app)
        services().app->LoadScene(0);
}

void UpdateCheck::ExitGame()
{
    if (services().urlOpener)
        services().urlOpener->OpenURL(googlePlayUrl);
    if (services().app)
        services().app->Quit();
}

} // namespace tovrin::game
