// The download-wait screen of the boot, against the game's server on a
// loopback port serving a small data set.

#include "game/server/LoadWaitView.h"

#include "backend/GameServer.h"
#include "game/server/ClientFixture.h"
#include "platform/scene/Text.h"
#include "support/SocketServer.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace tovrin::test {
namespace {

using game::LoadWaitView;

void write(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A server whose data set has one file the game lacks and one it has bundled.
class DownloadServer {
public:
    DownloadServer()
    {
        write(served.path() / "images" / "extra_picture.txt", "a picture the game does not bundle");
        write(served.path() / "texts" / "Credit.txt", readFile(dataDir() / "texts" / "Credit.txt"));
        ServerSettings settings;
        settings.port = 0;
        settings.workerThreads = 2;
        settings.rateLimitPerSecond = 0;
        settings.dataVersion = "1.0.0";
        settings.dataFolder = served.path();
        settings.sqlitePath = store.path() / "logs.sqlite";
        server = std::make_unique<GameServer>(settings, [](const std::string&) {});
        started = server->start();
    }
    ScratchFolder served;
    ScratchFolder store;
    std::unique_ptr<GameServer> server;
    std::string started;
};

struct DownloadGame {
    DownloadGame()
        : client(data.server->baseUrl())
        , game(dataDir(), "scene/game.json", client.prepare())
    { }
    LoadWaitView* view() { return game.behaviour<LoadWaitView>("/Canvas/LoadWaitView"); }
    std::filesystem::path cached(const std::string& path) { return client.cacheFolder() / "files" / path; }
    DownloadServer data;
    ClientFixture client;
    TestGame game;
};

TEST(LoadWaitView, BootDownloadsWhatIsMissingThenOpensTheStartScreen)
{
    DownloadGame g;
    ASSERT_EQ(g.data.started, "");
    ASSERT_TRUE(g.game.loaded()) << g.game.loadErrors();
    ASSERT_TRUE(runUntil(g.game, [&] { return g.view()->object().activeSelf(); }));
    EXPECT_FALSE(g.game.find("/Canvas/StartTitle")->activeSelf());
    // The first pass downloads the one file the game lacks, the data set is
    // read again and the boot runs once more, with nothing left to fetch.
    std::size_t total = 0;
    ASSERT_TRUE(runUntil(g.game, [&] {
        total = std::max(total, g.view()->filesTotal());
        return g.client.assets->setVersion() == "1.0.0";
    }));
    EXPECT_EQ(total, 1u) << "the bundled file with the same hash is not fetched";
    EXPECT_EQ(readFile(g.cached("images/extra_picture.txt")), "a picture the game does not bundle");
    EXPECT_EQ(g.client.assets->locate("images/extra_picture.txt")->parent_path().parent_path(),
        g.client.assets->dataFolder());
    EXPECT_FALSE(std::filesystem::exists(g.cached("texts/Credit.txt")));
    EXPECT_EQ(g.game.play("expect active StartTitle\nexpect inactive LoadWaitView\n"
                          "expect text LoadWaitView/Progress/Text = \"0 / 0 ファイル  0.0 / 0.0 KB\""),
        "");
    EXPECT_EQ(g.client.dialog.shownCount(), 0u);
}

TEST(LoadWaitView, ShowsThatItIsConnectingWhileTheManifestIsAwaited)
{
    SocketServer server(misbehaving::silent());
    ClientFixture client(server.url(""), std::chrono::milliseconds(3000));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    auto* view = game.behaviour<LoadWaitView>("/Canvas/LoadWaitView");
    ASSERT_TRUE(runUntil(game, [&] { return view->connecting(); }));
    std::set<std::string> shown;
    auto* text = game.find("/Canvas/LoadWaitView/Progress/Text")->component<Text>();
    for (int i = 0; i < 90 && view->connecting(); ++i) {
        shown.insert(text->text());
        game.frames(1);
    }
    // The dots move: the screen is seen to wait, not to hang.
    EXPECT_GE(shown.size(), 2u);
    for (const auto& t : shown)
        EXPECT_EQ(t.rfind(std::string(LoadWaitView::connectingText), 0), 0u) << t;
}

TEST(LoadWaitView, ACorruptedDownloadIsCaughtByItsHashAndRetriedThroughTheDialog)
{
    DownloadGame g;
    // The file changes after the manifest was made: same size, other bytes.
    write(g.data.served.path() / "images" / "extra_picture.txt", "A PICTURE THE GAME DOES NOT BUNDLE");
    EXPECT_EQ(g.game.play("expect dialog \"インターネットに接続した状況でプレイしてください\""), "");
    EXPECT_FALSE(std::filesystem::exists(g.cached("images/extra_picture.txt")));
    EXPECT_FALSE(g.view()->finished());
    EXPECT_FALSE(g.game.find("/Canvas/StartTitle")->activeSelf());
    EXPECT_TRUE(g.game.log().recordedContains("its SHA-256 does not match the manifest"));

    write(g.data.served.path() / "images" / "extra_picture.txt", "a picture the game does not bundle");
    EXPECT_EQ(g.game.play("dialog ok\nexpect dialog none\nexpect active StartTitle"), "");
    EXPECT_EQ(readFile(g.cached("images/extra_picture.txt")), "a picture the game does not bundle");
}

TEST(LoadWaitView, TheSkipButtonOpensTheStartScreenWithoutDownloading)
{
    DownloadGame g;
    // Without a fade the skip button takes a tap at once, before the small
    // download is done.
    g.game.scene().setTransitionSeconds(0);
    ASSERT_TRUE(runUntil(g.game, [&] { return g.view()->object().activeSelf(); }));
    EXPECT_EQ(
        g.game.play("tap LoadWaitView/SkipButton\nexpect active StartTitle\nexpect inactive LoadWaitView"),
        "");
    EXPECT_FALSE(std::filesystem::exists(g.cached("images/extra_picture.txt")));
}

TEST(LoadWaitView, WithoutAServerTheGameGoesOnWithTheBundledData)
{
    ClientFixture client("http://127.0.0.1:" + std::to_string(1)); // nothing listens on port 1
    TestGame game(dataDir(), "scene/game.json", client.prepare(dataDir(), /*withDialog=*/false));
    EXPECT_EQ(game.play("expect active StartTitle"), "");
    EXPECT_TRUE(game.log().recordedContains("LoadWaitView: no manifest from the server"));
}

} // namespace
} // namespace tovrin::test
