#pragma once
// The version check at start: asks the game's server whether the app and its
// scenario data are still current. An outdated app is sent to its store page
// and quits; outdated data is deleted and start-up runs again from the first
// scene, which downloads it anew; a server that cannot be reached also ends at
// the store page. Any other answer lets the game go on. A scene behaviour,
// active from the start; the check runs once, when the start-up screens listed
// in `waitWhileActive` (the boot screen and the download-wait screen) are done
// loading the data set, so the data version it sends is the loaded one.

#include "platform/scene/Behaviour.h"
#include "platform/services/Http.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {
class BehaviourRegistry;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class UpdateCheck : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    static constexpr std::string_view URL = "/viverivu/verCheck.php";
    static constexpr std::string_view appVer = "2";
    static constexpr std::string_view errorSystemText
        = "アプリを終了します。\nインストール元から\n最新のアプリを取得してください。";
    static constexpr std::string_view errorUtageAssetText = "更新されたデータを取得してください。";
    static constexpr std::string_view networkFailureText
        = "インターネットに接続できませんでした。\n接続状況の良いところで再開してください。";

    // The store page, from the settings when the object is created.
    std::string googlePlayUrl;
    ScenarioEngine* engine = nullptr;
    ScenarioEngine& Engine();
    // The check waits while any of these objects is active.
    std::vector<SceneObject*> waitWhileActive;

    void CheckVersion();
    // Posts the form; the answer's body, or nothing after a network failure
    // (whose dialog has then been shown).
    std::optional<std::string> OnSend(FormPost map);
    void ShowError(std::string msg, std::function<void()> buttonAction);
    void ReDownload();
    void ExitGame();

    bool checked() const { return m_checked; }

protected:
    void onCreate() override;
    void onFirstStart() override;

private:
    Routine checkWhenLoaded();

    bool m_checked = false;
    // Dialog actions hold a weak copy: a dialog outliving this behaviour does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace tovrin::game
