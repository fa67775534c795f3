#pragma once
// The runtime's own rewarded advert: a full-screen clip of the game's own
// pictures (images/advert_1..3 of the data set) with a countdown and a close
// button, played by the AdvertView screen of the scene. Closing early is
// Skipped, watching to the end is Finished, a clip whose pictures cannot be
// read is Failed (a front-end that loads the pictures itself, the browser's
// page, checks them there and draws a missing one as its colour). Not ready
// while adverts are turned off in the settings, no advert screen is in the
// scene, or an advert is already playing. The Runtime creates it and attaches
// the scene's AdvertView after each load.

#include "platform/services/RewardedAdService.h"

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tovrin {

class AdvertScreen;
class AssetFiles;
class Log;
struct Settings;

class OwnAdService final : public RewardedAdService {
public:
    OwnAdService(const Settings& settings, Log& log, std::filesystem::path imagesDir);

    bool IsReady(std::string_view placement) override;
    void Show(std::string_view placement, Callback done) override;
    void dispatch() override;
    void cancelAll() override;

    // Whether the clip is being shown now (the game's sound pauses meanwhile).
    bool playing() const { return m_playing; }
    // The scene's advert screen (null before a scene is loaded or while it is replaced).
    void setView(AdvertScreen* view);
    // The data set's picture folder (another one after a data update).
    void setImagesDir(std::filesystem::path imagesDir) { m_imagesDir = std::move(imagesDir); }
    // The data set's files (may be null), which say which pictures the front-end loads itself.
    void setAssets(const AssetFiles* assets) { m_assets = assets; }
    // The clip's pictures, by picture name.
    static const std::vector<std::string>& clipPictures();

private:
    // The first picture of the clip that cannot be read, or empty.
    std::string unreadablePicture() const;

    const Settings& m_settings;
    Log& m_log;
    std::filesystem::path m_imagesDir;
    const AssetFiles* m_assets = nullptr;
    AdvertScreen* m_view = nullptr;
    bool m_playing = false;
    std::deque<std::pair<Callback, AdResult>> m_due;
};

} // namespace tovrin
