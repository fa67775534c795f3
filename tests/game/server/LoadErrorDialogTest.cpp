// The load-error screens: which one handles a failure, the retry through the
// dialog, and the retries without one.

#include "game/server/ClientFixture.h"
#include "game/server/LoadErrorDialogBase.h"
#include "platform/scene/Scene.h"

#include <fstream>

namespace tovrin::test {
namespace {

using game::LoadErrorDialogBase;

// Makes reads fail on a picture that the data set lacks and watches who reacts. ErrorsGame links
// the data set into a scratch folder and runs the errors scene on it. failedRead() causes the
// failure, create() supplies the file, and the tests then either press the dialog's button through
// play() or let game time pass. loadErrorCount() tells failed attempts apart from a retry that
// worked, since only failures raise it.
std::filesystem::path errorsScene()
{
    return fixturesDir() / "server" / "errors.json";
}

// The game's data set as the bundled folder of the asset files (whose data the
// runtime loads), with room for files of the test's own.
std::string linkDataSet(const std::filesystem::path& folder)
{
    // The links lead to the real data, so the data set must have no "pictures" folder of its own,
    // or create() would write through the link into it.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        std::filesystem::create_directory_symlink(entry.path(), folder / entry.path().filename());
    // Returning a string lets the call stand as client's constructor argument, so the links exist
    // before game is built.
    return "";
}

struct ErrorsGame {
    explicit ErrorsGame(bool withDialog = true)
        : client(linkDataSet(bundled.path()))
        , game(dataDir(), errorsScene(), client.prepare(bundled.path(), withDialog))
    {
        game.frames(1);
    }
    std::string failedRead() { return client.assets->read("pictures/missing.png") ? "read" : "failed"; }
    void create()
    {
        std::filesystem::create_directories(bundled.path() / "pictures");
        std::ofstream(bundled.path() / "pictures" / "missing.png") << "picture";
    }

    // The order of the members matters: client's initializer fills bundled, and game's uses
    // client. Destruction runs in reverse, so the folder outlives both.
    ScratchFolder bundled;
    ClientFixture client;
    TestGame game;
};

TEST(LoadErrorDialog, TheScreenCreatedLastShowsTheDialog)
{
    ErrorsGame g;
    ASSERT_TRUE(g.game.loaded()) << g.game.loadErrors();
    EXPECT_EQ(g.failedRead(), "failed");
    ASSERT_TRUE(g.client.dialog.showing());
    EXPECT_EQ(g.client.dialog.text(), LoadErrorDialogBase::message);
    EXPECT_EQ(g.client.dialog.buttonText(), "再試行");
    // The object that turned inactive marks the screen that took the failure.
    EXPECT_FALSE(g.game.find("/Canvas/LoadError")->activeSelf());
    EXPECT_TRUE(g.game.find("/Canvas/ErrorDialog")->activeSelf());
    // It stays the handler while its object is inactive.
    g.game.play("dialog ok");
    // The picture is still missing, so the retry behind OK fails too and asks a second time.
    EXPECT_EQ(g.client.dialog.shownCount(), 2u);
    EXPECT_TRUE(g.game.find("/Canvas/ErrorDialog")->activeSelf());
}

TEST(LoadErrorDialog, ARetryWhileStillOfflineAsksAgainUntilTheFileLoads)
{
    ErrorsGame g;
    g.failedRead();
    ASSERT_EQ(g.client.dialog.shownCount(), 1u);
    EXPECT_EQ(
        g.game.play("dialog ok\nexpect dialog \"インターネットに接続した状況でプレイしてください\""), "");
    EXPECT_EQ(g.client.dialog.shownCount(), 2u);
    EXPECT_EQ(g.client.assets->loadErrorCount(), 2u);
    g.create();
    EXPECT_EQ(g.game.play("dialog ok\nexpect dialog none"), "");
    // The successful retry adds no error: the two are the first read and the retry made before
    // create().
    EXPECT_EQ(g.client.assets->loadErrorCount(), 2u);
}

TEST(LoadErrorDialog, ADestroyedScreenNoLongerHandlesFailures)
{
    ErrorsGame g;
    g.game.scene().Destroy(*g.game.find("/Canvas/LoadError"));
    g.game.frames(1);
    g.failedRead();
    ASSERT_TRUE(g.client.dialog.showing());
    EXPECT_FALSE(g.game.find("/Canvas/ErrorDialog")->activeSelf());
}

TEST(LoadErrorDialog, ADialogWhoseScreenWasDestroyedRetriesNothing)
{
    ErrorsGame g;
    g.failedRead();
    ASSERT_TRUE(g.client.dialog.showing());
    g.game.scene().Destroy(*g.game.find("/Canvas/LoadError"));
    g.game.frames(1);
    EXPECT_EQ(g.game.play("dialog ok\nexpect dialog none"), "");
    // The file is still missing, so a retry would have raised this to 2.
    EXPECT_EQ(g.client.assets->loadErrorCount(), 1u);
}

TEST(LoadErrorDialog, WithoutADialogTheFileIsRetriedLaterWithGrowingPausesAndABound)
{
    ErrorsGame g(/*withDialog=*/false);
    auto& assets = *g.client.assets;
    g.failedRead();
    EXPECT_EQ(assets.loadErrorCount(), 1u) << "retried from inside the failure";
    // Pauses of 0.5, 1, 2, 4 and 8 s, then no more.
    const struct {
        double at; // seconds since the failure
        // Retries fall at 0.5, 1.5, 3.5, 7.5 and 15.5 s, the running sums of the pauses. With the
        // first failure that makes 6 errors, and 60 s shows no seventh.
        std::size_t errors;
    } steps[] = { { 0.4, 1 }, { 0.6, 2 }, { 1.4, 2 }, { 1.6, 3 }, { 3.4, 3 }, { 3.6, 4 }, { 7.6, 5 },
        { 15.6, 6 }, { 60, 6 } };
    double now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // run() takes a length, not a point in time: the second step runs 0.6 - 0.4 = 0.2 s.
        g.game.runtime().run(s.at - now);
        now = s.at;
        EXPECT_EQ(assets.loadErrorCount(), s.errors);
    }
    EXPECT_TRUE(g.game.log().recordedContains("pictures/missing.png could not be loaded; no more retries"));
}

TEST(LoadErrorDialog, WithoutADialogARetryThatSucceedsEndsTheRetries)
{
    ErrorsGame g(false);
    g.failedRead();
    g.create();
    // Longer than the 15.5 s that all five pauses take together.
    g.game.runtime().run(30);
    EXPECT_EQ(g.client.assets->loadErrorCount(), 1u);
}

} // namespace
} // namespace tovrin::test
