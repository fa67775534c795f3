#pragma once
// What the three load-error screens (ErrorDialog, FileLoadErrorDialog,
// LoadError) share: each installs itself as the asset manager's load-error
// handler when created, and on a failed load asks the player to play online
// with a Retry button that loads that file again. The handler installed last
// takes every failure; it is removed when its behaviour is destroyed.
//
// Without a system dialog the file is retried by itself, on a later frame and
// after a growing pause (0.5 s, then doubled), at most kMaxAutoRetries times;
// a retry straight from the failure would fail again at once, forever.

#include "platform/scene/Behaviour.h"
#include "platform/services/AssetFiles.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tovrin {
class BehaviourRegistry;
class Log;
class SystemDialog;
} // namespace tovrin

namespace tovrin::game {

class LoadErrorDialogBase : public Behaviour {
public:
    static constexpr std::string_view message = "インターネットに接続した状況でプレイしてください";
    static constexpr int kMaxAutoRetries = 5;
    static constexpr double kFirstRetrySeconds = 0.5;

    void CustomCallbackFileLoadError(AssetFile file);
    void OnRetry(AssetFile file);

    bool handlerInstalled() const { return m_handle.active(); }

protected:
    void onCreate() override;

    // Services, handed over at creation; each screen's registration declares
    // them (.canUse(&Screen::m_log, &Screen::m_dialog, &Screen::m_assets)).
    Log* m_log = nullptr;
    SystemDialog* m_dialog = nullptr;
    AssetFiles* m_assets = nullptr;

private:
    Routine retryLater(AssetFile file, double seconds);

    LoadErrorHandle m_handle;
    std::map<std::string, int> m_autoRetries; // per file path
    // Dialog actions hold a weak copy: a dialog outliving this behaviour does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tovrin::game
