/*
 * Leads a failed asset load to another attempt, either by the player's tap on the dialog button or
 * by a timed routine. Both ways end in OnRetry(), which asks the asset service for the file again.
 */
#include "game/server/LoadErrorDialogBase.h"

#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/SystemDialog.h"

namespace tovrin::game {

void LoadErrorDialogBase::onCreate()
{
    if (auto* assets = m_assets)
        m_handle = assets->SetLoadErrorHandler(
            [this](const AssetFile& file) { CustomCallbackFileLoadError(file); });
}

void LoadErrorDialogBase::CustomCallbackFileLoadError(AssetFile file)
{
    auto* dialog = m_dialog;
    if (dialog && dialog->available()) {
        dialog->ShowOneButtonDialog(std::string(message), dialog->LocalizeSystemText(SystemTextKey::Retry),
            [this, alive = std::weak_ptr<int>(m_alive), file] {
                if (!alive.expired())
                    OnRetry(file);
            });
        object().SetActive(false);
        return;
    }
    int& tries = m_autoRetries[file.path];
    if (tries >= kMaxAutoRetries || !isActiveAndEnabled()) {
        m_log->error(typeName() + ": " + file.path + " could not be loaded; no more retries");
        return;
    }
    // With tries at 0 to 4 the pauses are 0.5, 1, 2, 4 and 8 seconds; a sixth failure of the same
    // path is only logged. The count belongs to the path, so one file's failures do not use up
    // another's retries.
    double pause = kFirstRetrySeconds * static_cast<double>(1 << tries);
    ++tries;
    StartRoutine(retryLater(std::move(file), pause));
}

Routine LoadErrorDialogBase::retryLater(AssetFile file, double seconds)
{
    co_await Seconds { seconds };
    OnRetry(std::move(file));
}

void LoadErrorDialogBase::OnRetry(AssetFile file)
{
    if (auto* assets = m_assets)
        assets->ReloadFile(file);
}

} // namespace tovrin::game
