#pragma once
// The download-wait screen: downloads the files of the server's manifest that
// the game does not have in their current version, with a progress bar (files
// and bytes) and a skip button. Opened by the boot screen when its hand-over
// is on (boot mode): when the download is done, or skipped, it closes and
// opens the start screen. Opened with OpenFromHome it only closes at the end.
//
// A file that fails (no answer, a wrong size or hash) is a load error: the
// load-error dialog asks the player and retries it, and the download goes on
// once the file is in the cache. Without a server or a manifest the bundled
// data is used as it is.
//
// Children found by name: "Progress" (a slider), "Progress/Text", "SkipButton"
// (bound to OnTapSkip in the scene).

#include "platform/scene/View.h"

#include <cstdint>
#include <string>

namespace tovrin {
class BehaviourRegistry;
class Slider;
class Text;
} // namespace tovrin

namespace tovrin::game {

class LoadWaitView : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    enum class Mode { Boot, FromHome };

    // The start screen (StartTitle), opened at the end in boot mode and by the skip button.
    View* startTitle = nullptr;

    void OpenFromHome();
    void OnTapSkip();

    Mode mode() const { return m_mode; }
    bool finished() const { return m_finished; }
    std::size_t filesDone() const { return m_filesDone; }
    std::size_t filesTotal() const { return m_filesTotal; }
    std::uint64_t bytesDone() const { return m_bytesDone; }
    std::uint64_t bytesTotal() const { return m_bytesTotal; }

    // "3 / 10 ファイル  1.2 / 3.4 MB" (KB below a megabyte)
    static std::string progressText(
        std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesDone, std::uint64_t bytesTotal);

protected:
    void onOpen() override;

private:
    Routine download();
    void showProgress(std::uint64_t currentFileBytes);
    void finish();
    void find();

    Mode m_mode = Mode::Boot;
    Mode m_nextMode = Mode::Boot;
    bool m_finished = false;
    std::size_t m_filesDone = 0;
    std::size_t m_filesTotal = 0;
    std::uint64_t m_bytesDone = 0;
    std::uint64_t m_bytesTotal = 0;
    Slider* m_progress = nullptr;
    Text* m_progressText = nullptr;
};

} // namespace tovrin::game
