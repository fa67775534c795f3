#pragma once
// The download-wait screen: downloads the files of the server's manifest that
// the game does not have in their current version, with a progress bar (files
// and bytes) and a skip button. Opened by the boot screen when its hand-over
// is on (boot mode): when the download is done, or skipped, it closes and
// opens the start screen. Opened with OpenFromHome it only closes at the end.
//
// The manifest is asked for as soon as the screen is created, so at start it
// is on its way during the splash and the boot loading, beside the version
// check: a server that never answers costs one time-out, not two in a row.
// The first opening takes that answer; later ones ask again.
//
// Requests run off the frame thread: while the manifest is asked for the
// progress text says that the game is connecting (its dots move), and while a
// file arrives the bar and the byte count move. A file that fails (no answer,
// a wrong size or hash, an answer longer than the manifest says) is a load
// error: the load-error dialog asks the player and retries it, and the
// download goes on once the file is in the cache. When every file is at hand
// and the data in use is not the manifest's, the manifest's set is committed
// and the game reads its data set again (AppControl::ReloadDataSet), which
// starts over from the boot with the new data. Without a server or a manifest
// the data in use stays as it is.
//
// Children found by name: "Progress" (a slider), "Progress/Text", "SkipButton"
// (bound to OnTapSkip in the scene).

#include "platform/scene/View.h"
#include "platform/services/AssetFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin {
class AppControl;
class AssetFiles;
class BehaviourRegistry;
class Log;
class Slider;
class Text;
} // namespace tovrin

namespace tovrin::game {

class LoadWaitView : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    enum class Mode { Boot, FromHome };

    void OpenFromHome();
    void OnTapSkip();

    Mode mode() const { return m_mode; }
    bool finished() const { return m_finished; }
    std::size_t filesDone() const { return m_filesDone; }
    std::size_t filesTotal() const { return m_filesTotal; }
    std::uint64_t bytesDone() const { return m_bytesDone; }
    std::uint64_t bytesTotal() const { return m_bytesTotal; }

    static constexpr std::string_view connectingText = "サーバーに接続しています";
    // Waiting for the server's manifest.
    bool connecting() const { return m_connecting; }

    // "3 / 10 ファイル  1.2 / 3.4 MB" (KB below a megabyte)
    static std::string progressText(
        std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesDone, std::uint64_t bytesTotal);

protected:
    void onCreate() override;
    void onOpen() override;

private:
    Routine download();
    void showProgress(std::uint64_t currentFileBytes);
    void showConnecting(int frame);
    void finish();
    void find();

    Mode m_mode = Mode::Boot;
    Mode m_nextMode = Mode::Boot;
    bool m_finished = false;
    bool m_connecting = false;
    bool m_prefetchTaken = false;
    HttpRequestHandle m_request;
    std::optional<ManifestResult> m_manifest;
    std::optional<bool> m_fileDone;
    std::size_t m_filesDone = 0;
    std::size_t m_filesTotal = 0;
    std::uint64_t m_bytesDone = 0;
    std::uint64_t m_bytesTotal = 0;
    Slider* m_progress = nullptr;
    Text* m_progressText = nullptr;

    // The start screen (StartTitle), opened at the end in boot mode and by the skip button.
    View* m_startTitle = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    AssetFiles* m_assets = nullptr;
    AppControl* m_app = nullptr;
};

} // namespace tovrin::game
