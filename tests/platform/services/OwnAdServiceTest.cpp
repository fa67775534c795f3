// The runtime's own advert on a scene of its own: results, readiness and the
// promise that each result comes exactly once and never inside Show.

#include "platform/services/OwnAdService.h"

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/screens/AdvertView.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/Log.h"
#include "platform/services/PictureFiles.h"
#include "platform/services/Settings.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Built from a path fixed at compile time, so the tests find the pictures from whatever folder
// they are run in.
std::filesystem::path bundledImages()
{
    return std::filesystem::path(TOVRIN_SOURCE_DIR) / "data" / "images";
}

class OwnAdServiceTest : public ::testing::Test {
protected:
    // Builds a hidden advert screen with the children "Clip" and "Countdown" and starts its scene.
    // `view` is taken before the object moves into the scene; moving the `unique_ptr` leaves the
    // object where it is, so the pointer stays good. An advert lasts 2 s here, which is 120 calls
    // of `frame`.
    OwnAdServiceTest()
    {
        log.setEcho(false);
        log.setRecording(true);
        settings.advertSeconds = 2;
        auto object = std::make_unique<SceneObject>("AdvertView");
        object->SetActive(false);
        object->addChild(std::make_unique<SceneObject>("Clip")).addComponent<Image>();
        object->addChild(std::make_unique<SceneObject>("Countdown")).addComponent<Text>();
        view = &object->addComponent<AdvertView>();
        scene.root().addChild(std::move(object));
        scene.setTransitionSeconds(0);
        scene.start();
    }

    // One frame as the runtime runs it: results first, then the scene.
    void frame(RewardedAdService& service)
    {
        // Because results go out first, one that arises during `scene.frame` reaches its callback
        // in the next call of `frame`.
        service.dispatch();
        scene.frame(1.0 / 60);
    }

    // Declared before `scene`, which is given the address of `log`, so the log is built first and
    // destroyed last.
    Log log;
    Settings settings;
    Scene scene { Services { .log = &log } };
    AdvertView* view = nullptr;
    std::vector<AdResult> results;
    RewardedAdService::Callback record()
    {
        // Appends instead of overwriting, so a result delivered twice shows as a second entry when
        // the whole list is compared.
        return [this](AdResult r) { results.push_back(r); };
    }
};

TEST_F(OwnAdServiceTest, WatchedToTheEndIsFinishedOnceAndLater)
{
    OwnAdService ads(settings, log, bundledImages());
    ads.setView(view);
    ASSERT_TRUE(ads.IsReady("rewardedVideo"));
    ads.Show("rewardedVideo", record());
    EXPECT_TRUE(results.empty()) << "no result inside Show";
    EXPECT_TRUE(view->object().activeSelf());
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "one advert at a time";
    EXPECT_EQ(view->object().Find("Clip")->component<Image>()->picture(), "advert_1");
    // 60 frames are 1 s, half of the 2 s advert, and by then the second picture has replaced the
    // first.
    for (int i = 0; i < 60; ++i)
        frame(ads);
    EXPECT_EQ(view->object().Find("Clip")->component<Image>()->picture(), "advert_2");
    EXPECT_TRUE(results.empty());
    // Brings the total to 180 frames or 3 s. The second beyond the end is there to expose a result
    // that comes twice.
    for (int i = 0; i < 120; ++i)
        frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Finished });
    EXPECT_FALSE(view->object().activeSelf());
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
}

TEST_F(OwnAdServiceTest, ClosedEarlyIsSkipped)
{
    OwnAdService ads(settings, log, bundledImages());
    ads.setView(view);
    ads.Show("rewardedVideo", record());
    frame(ads);
    view->OnTapClose();
    EXPECT_TRUE(results.empty()) << "delivered in the next frame";
    // 200 frames are about 3.3 s, longer than the whole advert, so a clip that kept running after
    // the close would add a `Finished` here.
    for (int i = 0; i < 200; ++i)
        frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Skipped });
}

TEST_F(OwnAdServiceTest, AClipThatCannotBeReadFails)
{
    tovrin::test::TempFolder folder;
    // The file's extension is left to `find`, and the copy keeps the name it found. The first
    // picture is good and the second is present but unreadable, so a check of the first alone
    // would miss the fault.
    auto first = PictureFiles::find(bundledImages(), "advert_1");
    ASSERT_TRUE(first);
    std::filesystem::copy_file(*first, folder.path() / first->filename());
    std::ofstream(folder.path() / "advert_2.png") << "not a picture";
    OwnAdService ads(settings, log, folder.path());
    ads.setView(view);
    ads.Show("rewardedVideo", record());
    EXPECT_TRUE(results.empty());
    // The pictures are checked before the screen opens: a clip with one bad picture does not start
    // and then break off.
    EXPECT_FALSE(view->object().activeSelf()) << "nothing is shown";
    frame(ads);
    frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Failed });
    EXPECT_TRUE(log.recordedContains("advert_2.png is missing or not a picture"));
}

// The browser's data set has no pictures: its page loads them itself. The
// clip plays there all the same; only a picture the page does not load must
// be in the folder.
TEST_F(OwnAdServiceTest, PicturesTheFrontEndLoadsNeedNotBeInTheFolder)
{
    tovrin::test::TempFolder folder;
    // Declared before the service that gets its address, so it outlives it.
    AssetFiles assets(folder.path(), folder.path() / "cache", nullptr, nullptr);
    OwnAdService ads(settings, log, folder.path() / "images");
    ads.setAssets(&assets);
    ads.setView(view);
    // True for all paths except those starting with "images/advert_3.", so the front end vouches
    // for the other pictures and the third must be on disk, where it is not.
    assets.setLoadedByFrontEnd(
        [](const std::string& path) { return path.rfind("images/advert_3.", 0) != 0; });
    ads.Show("rewardedVideo", record());
    frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Failed });
    EXPECT_TRUE(log.recordedContains("advert_3.webp is missing"));

    results.clear();
    // Now the whole images folder is vouched for, and the same service plays the clip after its
    // earlier failure.
    assets.setLoadedByFrontEnd([](const std::string& path) { return path.rfind("images/", 0) == 0; });
    ads.Show("rewardedVideo", record());
    EXPECT_TRUE(view->object().activeSelf()) << "the clip plays";
    for (int i = 0; i < 3 * 60; ++i)
        frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Finished });
}

TEST_F(OwnAdServiceTest, NotReadyWhenTurnedOffOrWithoutItsScreen)
{
    OwnAdService ads(settings, log, bundledImages());
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "no advert screen yet";
    ads.setView(view);
    // Changed after the service was built and still obeyed, so the service must look at the live
    // settings and not at a copy from its construction.
    settings.advertsEnabled = false;
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    // Shown anyway: it fails, later.
    ads.Show("rewardedVideo", record());
    EXPECT_TRUE(results.empty());
    frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Failed });
}

TEST_F(OwnAdServiceTest, AScreenTakenAwayMidClipCountsAsSkipped)
{
    OwnAdService ads(settings, log, bundledImages());
    ads.setView(view);
    ads.Show("rewardedVideo", record());
    frame(ads);
    // The object is switched off from outside, with no tap on close. The service has to notice
    // this by itself, or the caller of `Show` would wait for a result that never comes.
    view->object().SetActive(false);
    frame(ads);
    EXPECT_EQ(results, std::vector<AdResult> { AdResult::Skipped });
    ads.cancelAll();
}

} // namespace
} // namespace tovrin
