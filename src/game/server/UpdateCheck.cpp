/*
 * Runs the version check as a routine beside the loading screens. CheckVersion posts the versions
 * and stores the reply in m_answer; checkWhenLoaded waits for the screens, then for that reply,
 * and hands it to Answer. Answer picks a message and a button action, and ShowError ties the two
 * together, so ExitGame or ReDownload runs only when the dialog calls back.
 */
#include "game/server/UpdateCheck.h"

#include "game/server/ServerForm.h"
#include "platform/params/ParamStore.h"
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
        .needs(&UpdateCheck::m_engine, &UpdateCheck::m_log, &UpdateCheck::m_settings,
            &UpdateCheck::m_urlOpener, &UpdateCheck::m_app)
        .canUse(&UpdateCheck::m_http, &UpdateCheck::m_dialog, &UpdateCheck::m_assets)
        .field("googlePlayUrl", &UpdateCheck::m_googlePlayUrl)
        .ref("waitWhileActive", &UpdateCheck::m_waitWhileActive);
}

void UpdateCheck::onCreate()
{
    // A value already set is kept; the settings only fill an empty one.
    if (m_googlePlayUrl.empty())
        m_googlePlayUrl = m_settings->storeUrl;
}

void UpdateCheck::onFirstStart()
{
    // This must come before the routine starts, which compares the loaded version with the
    // m_sentVersion set here.
    CheckVersion();
    StartRoutine(checkWhenLoaded());
}

Routine UpdateCheck::checkWhenLoaded()
{
    auto loading = [this] {
        return std::any_of(m_waitWhileActive.begin(), m_waitWhileActive.end(),
            [](SceneObject* o) { return o && o->activeSelf(); });
    };
    // Null entries count as finished, and an empty list ends the wait at once.
    while (loading())
        co_await NextFrame {};
    // The data set loaded meanwhile is another version: that one is reported.
    if (m_engine->params().GetString("asset_utage_ver") != m_sentVersion)
        CheckVersion();
    while (!m_answer)
        co_await NextFrame {};
    auto response = std::move(*m_answer);
    // The answer was moved out above, so the handle has no more use.
    m_request.reset();
    Answer(response);
}

void UpdateCheck::CheckVersion()
{
    // Cleared before posting: without an HTTP client the callback runs inside OnSend, and a later
    // reset would erase its answer and leave the routine waiting. It also discards the reply for
    // the previously sent version.
    m_answer.reset();
    m_sentVersion = m_engine->params().GetString("asset_utage_ver");
    FormPost map;
    map.add("appVer", std::string(appVer));
    map.add("assetUtageVer", m_sentVersion);
    OnSend(std::move(map), [this](std::optional<std::string> response) { m_answer = std::move(response); });
}

void UpdateCheck::OnSend(FormPost map, std::function<void(std::optional<std::string>)> answered)
{
    // Replacing the handle cancels a check still out: only the latest answer arrives.
    m_request = ServerForm::post(m_http, m_settings, std::move(map), URL, std::move(answered));
}

void UpdateCheck::Answer(const std::optional<std::string>& response)
{
    m_checked = true;
    // The missing answer is tested first, since the comparisons below dereference the optional.
    // Texts are matched whole.
    if (!response)
        ShowError(std::string(networkFailureText), [this] { ExitGame(); });
    else if (*response == "errorSystem")
        ShowError(std::string(errorSystemText), [this] { ExitGame(); });
    else if (*response == "errorUtageAsset")
        ShowError(std::string(errorUtageAssetText), [this] { ReDownload(); });
}

void UpdateCheck::ShowError(std::string msg, std::function<void()> buttonAction)
{
    auto* dialog = m_dialog;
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
    // A failed deletion is only logged; the reload follows either way.
    if (auto* assets = m_assets; assets && !assets->DeleteAllCache())
        m_log->error("UpdateCheck: the download cache could not be deleted completely");
    // The data in use may have come from the deleted cache: it is read again.
    m_app->ReloadDataSet();
}

void UpdateCheck::ExitGame()
{
    m_urlOpener->OpenURL(m_googlePlayUrl);
    m_app->Quit();
}

} // namespace tovrin::game
