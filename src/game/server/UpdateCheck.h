#pragma once
// The version check at start: asks the game's server whether the app and its
// scenario data are still current. An outdated app is sent to its store page
// and quits; outdated data is deleted and start-up runs again from the first
// scene, which downloads it anew; a server that cannot be reached also ends at
// the store page. Any other answer lets the game go on. A scene behaviour,
// active from the start.
//
// The request goes out at the first start, while the start-up screens listed
// in `waitWhileActive` (the boot screen and the download-wait screen) load the
// data set, so a server that never answers costs one time-out, not one after
// the download's. The answer is acted on once those screens are done; if the
// data version changed meanwhile, the check is sent again with the loaded
// version and only that answer counts.

#include "platform/scene/Behaviour.h"
#include "platform/services/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {
class AppControl;
class AssetFiles;
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
struct Settings;
class SystemDialog;
class UrlOpener;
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

    // Posts the versions; the answer is kept until Answer() acts on it.
    void CheckVersion();
    // Posts the form; `answered` is called in a later frame with the body, or
    // with nothing after a network failure.
    void OnSend(FormPost map, std::function<void(std::optional<std::string>)> answered);
    // Acts on an answer: the dialogs of the two error answers and of a network failure.
    void Answer(const std::optional<std::string>& response);
    void ShowError(std::string msg, std::function<void()> buttonAction);
    void ReDownload();
    void ExitGame();

    // The answer has come and has been acted on.
    bool checked() const { return m_checked; }
    // A check is out and its answer has not come.
    bool waiting() const { return m_request.active() && !m_answer; }

protected:
    void onCreate() override;
    void onFirstStart() override;

private:
    Routine checkWhenLoaded();

    bool m_checked = false;
    std::string m_sentVersion;
    HttpRequestHandle m_request;
    std::optional<std::optional<std::string>> m_answer; // outer: the answer has come
    // Dialog actions hold a weak copy: a dialog outliving this behaviour does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    // The store page, from the settings when the object is created.
    std::string m_googlePlayUrl;
    // The check waits while any of these objects is active.
    std::vector<SceneObject*> m_waitWhileActive;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    HttpClient* m_http = nullptr;
    ScenarioEngine* m_engine = nullptr;
    Settings* m_settings = nullptr;
    SystemDialog* m_dialog = nullptr;
    AssetFiles* m_assets = nullptr;
    UrlOpener* m_urlOpener = nullptr;
    AppControl* m_app = nullptr;
};

} // namespace tovrin::game
