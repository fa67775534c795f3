// The version check at start against real servers on loopback ports.

#include "game/server/UpdateCheck.h"

#include "game/server/ClientFixture.h"
#include "platform/services/UrlOpener.h"
#include "support/RawHttp.h"
#include "support/SocketServer.h"

#include <fstream>

namespace tovrin::test {
namespace {

using game::UpdateCheck;

// Boots the game against a server with a prepared answer and checks what the version check sends
// and what the player then gets to see. versionChecks() separates its requests from the manifest
// and log traffic on the same server, and runCheck() runs frames until the check reports itself
// done. A dialog's consequences come only after "dialog ok" is played: the store page and
// quitting, or a deleted cache and a fresh first scene. Several tests run 30 more frames after the
// check, so that a late dialog or quit would still be noticed.
template <class Server> std::vector<RawRequest> versionChecks(Server& server)
{
    std::vector<RawRequest> out;
    for (auto& r : server.requests())
        if (r.head.find("POST /viverivu/verCheck.php ") == 0)
            out.push_back(r);
    return out;
}

// Runs the game until the version check has been answered (or given up).
bool runCheck(TestGame& game)
{
    // Looked up on each call, because a reload replaces the behaviour. If it is missing the result
    // is false, which stops the calling test at its ASSERT.
    auto* check = game.behaviour<UpdateCheck>("/Canvas/UpdateCheck");
    return check
        && runUntil(
            game, [&] { return check->checked(); }, 10);
}

TEST(UpdateCheck, SendsExactlyTheAppAndDataVersionsInOrder)
{
    RecordingServer server(httpReply("200 OK", "ok"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    ASSERT_TRUE(runCheck(game));
    auto checks = versionChecks(server);
    ASSERT_EQ(checks.size(), 1u);
    // The whole body is compared, so an extra field or another order fails too.
    EXPECT_EQ(checks[0].body, "appVer=2&assetUtageVer=" + game.params().GetString("asset_utage_ver"));
    EXPECT_EQ(checks[0].body.find("URL"), std::string::npos);
    EXPECT_NE(checks[0].head.find("application/x-www-form-urlencoded"), std::string::npos);
}

TEST(UpdateCheck, AnAnswerForADataVersionReplacedDuringTheBootDoesNotCount)
{
    // Outdated for every version but the one the boot loads.
    SocketServer server([](SocketServer& s, int fd) {
        RawRequest request;
        if (!s.readRequest(fd, &request))
            return;
        // Requests of other kinds lack this text as well and get "errorSystem"; only the version
        // check's answers matter here.
        bool current = request.body.find("assetUtageVer=7.7.7") != std::string::npos;
        SocketServer::send(fd, httpReply("200 OK", current ? "ok" : "errorSystem"));
    });
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    // Lets the boot begin with the old version, so that a check sent for it may already be on its
    // way when the version changes.
    game.frames(2);
    // A data set updated during the boot loading is the one reported.
    game.params().SetParam("asset_utage_ver", "7.7.7");
    ASSERT_TRUE(runCheck(game));
    game.frames(30);
    EXPECT_EQ(client.dialog.shownCount(), 0u) << client.dialog.text();
    auto checks = versionChecks(server);
    // The number of checks is left open, since one for the old version may have gone out first.
    // Only the last has to carry the new version.
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks.back().body, "appVer=2&assetUtageVer=7.7.7");
}

TEST(UpdateCheck, GoesOutAtOnceButIsActedOnOnlyOnceTheStartUpScreensAreDone)
{
    RecordingServer server(httpReply("200 OK", "errorSystem"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    auto* check = game.behaviour<UpdateCheck>("/Canvas/UpdateCheck");
    // The request has reached the server while the boot screen is still up, which is the "at once"
    // half of the test.
    ASSERT_TRUE(runUntil(game, [&] { return !versionChecks(server).empty(); }));
    EXPECT_TRUE(game.find("/Canvas/BootView")->activeSelf());
    game.frames(10);
    // Ten frames later the answer still must not count, however quickly the server replied.
    EXPECT_FALSE(check->checked());
    EXPECT_EQ(client.dialog.shownCount(), 0u) << "acted on while the boot screen was loading";
    ASSERT_TRUE(runCheck(game));
    EXPECT_EQ(client.dialog.text(), UpdateCheck::errorSystemText);
}

struct AnswerCase {
    const char* name;
    std::string reply; // the whole HTTP reply
    bool dialog;
};

TEST(UpdateCheck, OnlyTheTwoErrorAnswersShowADialog)
{
    // The answer has to match as a whole: a trailing line break is enough to make "errorSystem"
    // harmless. An HTTP error page counts as an answer too, so it does not bring up the network
    // dialog.
    const AnswerCase cases[] = {
        { "errorSystem", httpReply("200 OK", "errorSystem"), true },
        { "errorUtageAsset", httpReply("200 OK", "errorUtageAsset"), true },
        { "ok", httpReply("200 OK", "ok"), false },
        { "errorAsset", httpReply("200 OK", "errorAsset"), false },
        { "errorSystem with a line break", httpReply("200 OK", "errorSystem\n"), false },
        { "empty body", httpReply("200 OK", ""), false },
        { "error page",
            httpReply("500 Internal Server Error", "<html><body>Internal Server Error</body></html>"),
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Server, client and game are new for each case, so shownCount() starts from zero.
        RecordingServer server(c.reply);
        ClientFixture client(server.url(""));
        TestGame game(dataDir(), "scene/game.json", client.prepare());
        ASSERT_TRUE(runCheck(game));
        game.frames(30);
        EXPECT_EQ(client.dialog.shownCount(), c.dialog ? 1u : 0u);
        // The check's object turns inactive exactly in the cases that show a dialog.
        EXPECT_EQ(game.find("/Canvas/UpdateCheck")->activeSelf(), !c.dialog);
        // Showing the dialog does not quit by itself; that waits for the button.
        EXPECT_FALSE(game.runtime().quitRequested());
    }
}

TEST(UpdateCheck, OutdatedAppOpensTheStorePageAndQuits)
{
    RecordingServer server(httpReply("200 OK", "errorSystem"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    ASSERT_TRUE(runCheck(game));
    EXPECT_EQ(client.dialog.text(), UpdateCheck::errorSystemText);
    EXPECT_EQ(client.dialog.buttonText(), "OK");
    EXPECT_EQ(game.play("dialog ok\nexpect url \"https://tovrin.example/store\"\nexpect quit"), "");
    // The page is opened once, not again while the game is quitting.
    EXPECT_EQ(game.runtime().recordingUrlOpener()->opened().size(), 1u);
}

TEST(UpdateCheck, OutdatedDataDeletesTheCacheAndLoadsTheFirstSceneAgain)
{
    RecordingServer server(httpReply("200 OK", "errorUtageAsset"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    // Stands in for an earlier download, so that the deletion has something to remove.
    std::filesystem::create_directories(client.cacheFolder() / "files");
    std::ofstream(client.cacheFolder() / "files" / "old.txt") << "old data";
    ASSERT_TRUE(runCheck(game));
    EXPECT_EQ(client.dialog.text(), UpdateCheck::errorUtageAssetText);
    // A mark on the old scene; a new scene does not have it. (Comparing the
    // behaviours' addresses would not do: the new one may reuse the old's memory.)
    game.find("/Canvas")->addChild(std::make_unique<SceneObject>("OldSceneMark"));

    EXPECT_EQ(game.play("dialog ok"), "");
    EXPECT_FALSE(std::filesystem::exists(client.cacheFolder() / "files" / "old.txt"));
    // A new scene: start-up runs again from the boot screen, and so does the check.
    ASSERT_NE(game.behaviour<UpdateCheck>("/Canvas/UpdateCheck"), nullptr);
    EXPECT_EQ(game.find("/Canvas/OldSceneMark"), nullptr);
    EXPECT_TRUE(game.find("/Canvas/BootView")->activeSelf());
    EXPECT_FALSE(game.runtime().quitRequested());
    ASSERT_TRUE(runCheck(game));
    // One check for each scene load. The server still answers "errorUtageAsset", so pressing OK
    // again would start another round.
    EXPECT_EQ(versionChecks(server).size(), 2u);
}

TEST(UpdateCheck, NoServerShowsTheNetworkDialog)
{
    ClientFixture client("http://127.0.0.1:" + std::to_string(unusedLoopbackPort()));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    ASSERT_TRUE(runCheck(game));
    // One dialog, although the boot's other requests meet the same closed port.
    EXPECT_EQ(client.dialog.shownCount(), 1u);
    EXPECT_EQ(client.dialog.text(), UpdateCheck::networkFailureText);
    EXPECT_EQ(game.play("dialog ok\nexpect url \"https://tovrin.example/store\"\nexpect quit"), "");
}

// The process's peak resident memory so far, in bytes.
std::int64_t peakMemory()
{
    // Linux reports the peak as a line such as "VmHWM:  5120 kB". stoll() skips the blanks and
    // stops at the unit, giving 5120 * 1024 = 5242880 bytes. Where the file or the line is absent
    // the result is 0, and the comparison of two peaks then has nothing to measure.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

TEST(UpdateCheck, AMisbehavingServerEndsInOneTimeOutAndTheNetworkDialogWhileFramesGoOn)
{
    // The manifest, the version check and the log uploads all meet the same
    // server; the dialog comes after one time-out at most, not one per request.
    struct Case {
        const char* name;
        SocketServer::Serve serve;
        const char* logged;
    };
    // The trickling server shows that the time-out bounds the whole answer: a byte arrives every
    // second, so a limit of 1.5 s on the silence between bytes would never run out. The server
    // that closes early fails before the limit, so its expected text names no time-out.
    const Case cases[] = {
        { "never answers", misbehaving::silent(), "verCheck.php got no answer: Timeout" },
        { "one byte a second", misbehaving::trickle(1000), "verCheck.php got no answer: Timeout" },
        { "closes mid-answer", misbehaving::cut(1000, 10), "verCheck.php got no answer" },
        { "announces 2 GB and sends without end", misbehaving::huge(), "the answer is longer than" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketServer server(c.serve);
        const auto timeout = std::chrono::milliseconds(1500);
        ClientFixture client(server.url(""), timeout);
        // The peak covers the whole process, earlier cases included, so only its growth from here
        // says something about this case.
        auto memoryBefore = peakMemory();
        TestGame game(dataDir(), "scene/game.json", client.prepare());
        auto started = std::chrono::steady_clock::now();
        int frames = 0;
        ASSERT_TRUE(runUntil(
            game,
            [&] {
                // Counts the calls of the condition, which stand for the frames run.
                ++frames;
                return client.dialog.showing();
            },
            10));
        auto waited = std::chrono::steady_clock::now() - started;
        // The bound is 1.5 + 1 = 2.5 s. Two requests timing out one after the other would take 3 s
        // and fail.
        EXPECT_LT(waited, timeout + std::chrono::seconds(1));
        // Frames ran all along, at least about half of 60 a second of the wait.
        EXPECT_GE(frames, static_cast<int>(std::chrono::duration<double>(waited).count() * 30));
        // The failed check is not sent again behind the dialog.
        EXPECT_EQ(versionChecks(server).size(), 1u);
        EXPECT_EQ(client.dialog.text(), UpdateCheck::networkFailureText);
        EXPECT_TRUE(game.log().recordedContains(c.logged));
        // The answers were cut off at their limit: memory stays where it was.
        EXPECT_LT(peakMemory() - memoryBefore, 64 << 20);
    }
}

TEST(UpdateCheck, WithoutASystemDialogTheGameGoesOnWhateverTheAnswer)
{
    RecordingServer server(httpReply("200 OK", "errorSystem"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare(dataDir(), /*withDialog=*/false));
    ASSERT_TRUE(runCheck(game));
    game.frames(30);
    // The answer is the one that elsewhere leads to the store and to quitting. With no dialog to
    // confirm it, the object stays active and neither happens.
    EXPECT_TRUE(game.find("/Canvas/UpdateCheck")->activeSelf());
    EXPECT_FALSE(game.runtime().quitRequested());
    EXPECT_TRUE(game.runtime().recordingUrlOpener()->opened().empty());
}

} // namespace
} // namespace tovrin::test
