/*
 * Plays the clip through the advert screen and holds each outcome in m_due until dispatch() hands
 * it to the callback. Show() queues Failed itself when no clip can start; otherwise the function
 * given to play() queues the screen's result. m_playing spans the time between, and a new view or
 * cancelAll() also ends it.
 */
#include "platform/services/OwnAdService.h"

#include "platform/services/AdvertScreen.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"
#include "platform/services/PictureFiles.h"
#include "platform/services/Settings.h"

#include <fstream>

namespace tovrin {

const char* adResultName(AdResult result)
{
    switch (result) {
    case AdResult::Failed:
        return "failed";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Finished:
        return "finished";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

OwnAdService::OwnAdService(const Settings& settings, Log& log, std::filesystem::path imagesDir)
    : m_settings(settings)
    , m_log(log)
    , m_imagesDir(std::move(imagesDir))
{ }

const std::vector<std::string>& OwnAdService::clipPictures()
{
    static const std::vector<std::string> pictures { "advert_1", "advert_2", "advert_3" };
    return pictures;
}

void OwnAdService::setView(AdvertScreen* view)
{
    // Attaching the same screen again must not clear m_playing, as its clip may still be running.
    if (m_view == view)
        return;
    m_view = view;
    // A clip that was playing went with the old screen.
    m_playing = false;
}

bool OwnAdService::IsReady(std::string_view)
{
    // The settings are held by reference, so a changed switch counts from the next call.
    return m_settings.advertsEnabled && m_view && !m_playing;
}

std::string OwnAdService::unreadablePicture() const
{
    for (auto& name : clipPictures()) {
        // A front-end that loads the pictures itself (the browser's page) checks them there.
        if (m_assets && m_assets->loadedByFrontEnd("images/" + PictureFiles::fileNames(name).front()))
            continue;
        auto file = PictureFiles::find(m_imagesDir, name);
        // When neither file exists, the .webp path is returned, so the error message still has a
        // path to name.
        if (!file || !PictureFiles::looksLikePicture(*file))
            return file ? file->string() : (m_imagesDir / PictureFiles::fileNames(name).front()).string();
    }
    return {};
}

void OwnAdService::Show(std::string_view placement, Callback done)
{
    // Also covers a second Show() during a clip: it gets Failed and the running clip goes on.
    if (!IsReady(placement)) {
        m_due.emplace_back(std::move(done), AdResult::Failed);
        return;
    }
    if (auto missing = unreadablePicture(); !missing.empty()) {
        m_log.error("adverts: the clip cannot be shown: " + missing + " is missing or not a picture");
        m_due.emplace_back(std::move(done), AdResult::Failed);
        return;
    }
    // Set before play(), so that a screen reporting its result at once would still leave the flag
    // false.
    m_playing = true;
    m_view->play(
        clipPictures(), m_settings.advertSeconds, [this, done = std::move(done)](AdResult result) mutable {
            // Cleared before the result is delivered, so the callback can already show the next
            // advert.
            m_playing = false;
            m_due.emplace_back(std::move(done), result);
        });
}

void OwnAdService::cancelAll()
{
    m_due.clear();
    m_playing = false;
}

void OwnAdService::dispatch()
{
    // A callback may show the next advert; take only the results due now.
    auto due = std::move(m_due);
    // A moved-from deque has no specified content, so it is emptied explicitly.
    m_due.clear();
    for (auto& [callback, result] : due)
        if (callback)
            callback(result);
}

} // namespace tovrin
