/*
 * Brings the local data up to date behind a progress bar, then lets the game go on. onCreate()
 * asks for the manifest early; onOpen() resets the counters and starts download(), which waits
 * frame by frame for callbacks to fill m_manifest and m_fileDone. That routine ends in finish()
 * or, when new data was committed, in a reload of the data set. Without an asset service or a
 * manifest the game continues with what it has.
 */
#include "game/server/LoadWaitView.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/services/AppControl.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>

namespace tovrin::game {

void LoadWaitView::registerType(BehaviourRegistry& registry)
{
    registry.define<LoadWaitView>("LoadWaitView")
        .needs(&LoadWaitView::m_log, &LoadWaitView::m_app)
        .canUse(&LoadWaitView::m_assets)
        .ref("startTitle", &LoadWaitView::m_startTitle)
        .handler("OnTapSkip", &LoadWaitView::OnTapSkip);
}

void LoadWaitView::OpenFromHome()
{
    // Set before Open(), since onOpen() takes the mode once and puts it back to Boot for the next
    // opening.
    m_nextMode = Mode::FromHome;
    Open();
}

void LoadWaitView::find()
{
    if (auto* bar = object().Find("Progress")) {
        m_progress = bar->component<Slider>();
        if (auto* text = bar->Find("Text"))
            m_progressText = text->component<Text>();
    }
}

void LoadWaitView::onCreate()
{
    if (auto* assets = m_assets)
        m_request = assets->fetchManifest([this](ManifestResult result) { m_manifest = std::move(result); });
}

void LoadWaitView::onOpen()
{
    m_mode = m_nextMode;
    m_nextMode = Mode::Boot;
    m_finished = false;
    m_filesDone = m_filesTotal = 0;
    m_bytesDone = m_bytesTotal = 0;
    find();
    StopAllRoutines();
    // The first opening takes the manifest asked for at creation; later ones ask again.
    if (m_prefetchTaken) {
        // An answer left from an earlier opening would make download() skip its own request.
        m_request.reset();
        m_manifest.reset();
    }
    m_prefetchTaken = true;
    m_connecting = false;
    showProgress(0);
    StartRoutine(download());
}

std::string LoadWaitView::progressText(
    std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesDone, std::uint64_t bytesTotal)
{
    // Megabytes for a large download, kilobytes for a small one.
    bool mega = bytesTotal >= 1000000;
    // The units are decimal: 1500000 of 3000000 bytes reads "1.5 / 3.0 MB", and 2500 of 5000 reads
    // "2.5 / 5.0 KB".
    double unit = mega ? 1e6 : 1e3;
    char bytes[64];
    std::snprintf(bytes, sizeof bytes, "%.1f / %.1f %s", static_cast<double>(bytesDone) / unit,
        static_cast<double>(bytesTotal) / unit, mega ? "MB" : "KB");
    return std::to_string(filesDone) + " / " + std::to_string(filesTotal) + " ファイル  " + bytes;
}

void LoadWaitView::showProgress(std::uint64_t currentFileBytes)
{
    std::uint64_t bytes = m_bytesDone + currentFileBytes;
    // Empty until the manifest says what is to come; full once nothing is.
    float share = m_finished ? 1.0f : 0.0f;
    // Bytes are clamped to the total, so the bar cannot pass its end. When all sizes are zero the
    // file count is used instead, which also avoids a division by zero.
    if (m_bytesTotal > 0)
        share = static_cast<float>(static_cast<double>(std::min(bytes, m_bytesTotal)) / m_bytesTotal);
    else if (m_filesTotal > 0)
        share = static_cast<float>(m_filesDone) / static_cast<float>(m_filesTotal);
    if (m_progress)
        m_progress->setValue(
            m_progress->minValue() + share * (m_progress->maxValue() - m_progress->minValue()));
    if (m_progressText)
        m_progressText->setText(
            progressText(m_filesDone, m_filesTotal, std::min(bytes, m_bytesTotal), m_bytesTotal));
}

void LoadWaitView::showConnecting(int frame)
{
    if (!m_progressText)
        return;
    // Moving dots: the screen shows that it is waiting, not that it hangs.
    int dots = 1 + (frame / 30) % 3;
    // The count is 1 for frames 0 to 29, 2 for 30 to 59, 3 for 60 to 89, then 1 again.
    std::string text(connectingText);
    for (int i = 0; i < dots; ++i)
        text += ".";
    m_progressText->setText(text);
}

Routine LoadWaitView::download()
{
    // Let the screen show before the first request.
    co_await NextFrame {};
    auto* assets = m_assets;
    if (!assets) {
        finish();
        co_return;
    }
    m_connecting = true;
    // The request from onCreate() may be answered already or still be running; only otherwise is a
    // new one made.
    if (!m_manifest && !m_request.active())
        m_request = assets->fetchManifest([this](ManifestResult result) { m_manifest = std::move(result); });
    for (int frame = 0; !m_manifest; ++frame) {
        showConnecting(frame);
        co_await NextFrame {};
    }
    m_connecting = false;
    m_request.reset();
    ManifestResult fetched = std::move(*m_manifest);
    m_manifest.reset();
    if (!fetched.manifest) {
        m_log->warning("LoadWaitView: no manifest from the server (" + fetched.error
            + "); the game goes on with the data it has");
        finish();
        co_return;
    }
    auto files = assets->missing(*fetched.manifest);
    m_filesTotal = files.size();
    for (const auto& file : files)
        m_bytesTotal += file.size;
    showProgress(0);
    for (const auto& file : files) {
        co_await NextFrame {};
        // Cleared before the request, or the wait below would take the previous file's result for
        // this one.
        m_fileDone.reset();
        m_request = assets->download(
            file, [this](bool ok) { m_fileDone = ok; },
            [this](std::uint64_t received, std::uint64_t) { showProgress(received); });
        while (!m_fileDone)
            co_await NextFrame {};
        m_request.reset();
        // A failed file went to the load-error dialog; its retry puts it into the cache.
        while (!*m_fileDone && !assets->isCurrent(file))
            co_await NextFrame {};
        ++m_filesDone;
        m_bytesDone += file.size;
        // The file's size is in m_bytesDone by now, so its received bytes are no longer added on
        // top.
        showProgress(0);
    }
    // Everything is at hand: the manifest's data set becomes the one in use,
    // and the game reads it again and starts over with it.
    const AssetManifest& manifest = *fetched.manifest;
    if (!assets->inUse(manifest) && !assets->refused(manifest)) {
        std::string problem;
        if (assets->commit(manifest, problem)) {
            m_log->info("LoadWaitView: data version " + manifest.dataVersion + " downloaded; reading it");
            // finish() is skipped on this path: the game starts over, so no next screen is opened
            // from here.
            m_app->ReloadDataSet();
            co_return;
        }
        m_log->warning("LoadWaitView: the downloaded data cannot be used (" + problem
            + "); the game goes on with the data it has");
    }
    finish();
}

void LoadWaitView::finish()
{
    // Set before the bar is drawn, so that a run with nothing to download shows it full, not
    // empty.
    m_finished = true;
    showProgress(0);
    Close();
    if (m_mode == Mode::Boot && m_startTitle)
        m_startTitle->Open();
}

void LoadWaitView::OnTapSkip()
{
    // Stopped first, so download() cannot go on to commit data or call finish() after the skip.
    // The start screen then opens whatever the mode, unlike in finish().
    StopAllRoutines();
    m_request.reset();
    m_connecting = false;
    m_finished = true;
    Close();
    if (m_startTitle)
        m_startTitle->Open();
}

} // namespace tovrin::game
