// A data update published on the server reaches an installed game: the game
// downloads the new data set, reads it again and plays it, without a new
// binary; a download that fails its hash is never used.

#include "backend/GameServer.h"
#include "game/server/ClientFixture.h"
#include "game/server/LoadWaitView.h"
#include "game/server/UpdateCheck.h"
#include "platform/services/TextResources.h"
#include "support/RawHttp.h"

#include <fstream>
#include <regex>

namespace tovrin::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void edit(const fs::path& file, const std::string& pattern, const std::string& replacement)
{
    std::string text = readFile(file);
    std::string changed = std::regex_replace(text, std::regex(pattern), replacement);
    ASSERT_NE(changed, text) << file << ": " << pattern;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
}

const std::string kNewChapterLine = "新しく届いた第4話の最初の行。";
const std::string kNewCredit = "協力者様紹介（第二版）";

// The game's data set as version 2.0.0: the first story has one more chapter
// and the credits read differently.
void publishVersion2(const fs::path& folder)
{
    fs::copy(dataDir(), folder, fs::copy_options::recursive);
    edit(folder / "params" / "params.tsv", "asset_utage_ver\tstring\t1\\.0\\.0",
        "asset_utage_ver\tstring\t2.0.0");
    edit(folder / "params" / "StoryTitle.tsv", "\n00\t3\t", "\n00\t4\t");
    std::ofstream(folder / "scenario" / "common.scenario", std::ios::app) << "\n*0_0-4\n@bg bg_shrine\n"
                                                                          << kNewChapterLine << "\n@end\n";
    edit(folder / "texts" / "Credit.txt", "協力者様紹介", kNewCredit);
}

// The game's server serving version 2, and a game that has version 1 bundled.
struct UpdateGame {
    // `firstAddress`: where the game's requests go at start (the new server when empty).
    explicit UpdateGame(const std::string& firstAddress = "")
    {
        publishVersion2(published.path() / "data");
        ServerSettings settings;
        settings.port = 0;
        settings.workerThreads = 2;
        settings.rateLimitPerSecond = 0;
        settings.dataFolder = published.path() / "data";
        settings.sqlitePath = published.path() / "logs.sqlite";
        server = std::make_unique<GameServer>(settings, [](const std::string&) {});
        started = server->start();
        client = std::make_unique<ClientFixture>(firstAddress.empty() ? server->baseUrl() : firstAddress);
        game = std::make_unique<TestGame>(dataDir(), "scene/game.json", client->prepare());
    }
    std::string credit() { return game->runtime().services().texts->load("Credit").value_or(""); }
    bool atStart()
    {
        auto* check = game->behaviour<game::UpdateCheck>("/Canvas/UpdateCheck");
        return check && check->checked() && game->find("/Canvas/StartTitle")->activeSelf();
    }
    // The fourth chapter of the first story, from the story screen as the player reaches it.
    std::string playChapter4()
    {
        return game->play("param chara_id = 0\nparam last_story_ld = 0\nparam chapter_id = 3\n"
                          "param login_ticket = 5\nopen PlayGame\n"
                          "expect text PlayGame/Title/Text = \"第 4 話(全4話)\"\n"
                          "wait 1.1\ntap PlayGame/Title/Button\n"
                          "expect scenario label \"0_0-4\"\n");
    }

    ScratchFolder published;
    std::unique_ptr<GameServer> server;
    std::string started;
    std::unique_ptr<ClientFixture> client;
    std::unique_ptr<TestGame> game;
};

TEST(DataUpdate, TheBootDownloadsTheNewVersionReadsItAndPlaysTheNewChapter)
{
    UpdateGame g;
    ASSERT_EQ(g.started, "");
    ASSERT_TRUE(g.game->loaded()) << g.game->loadErrors();
    EXPECT_EQ(g.game->params().GetString("asset_utage_ver"), "1.0.0");
    ASSERT_TRUE(runUntil(
        *g.game, [&] { return g.atStart(); }, 20));
    EXPECT_EQ(g.client->dialog.shownCount(), 0u) << g.client->dialog.text();
    EXPECT_EQ(g.client->assets->setVersion(), "2.0.0");
    EXPECT_EQ(g.game->params().GetString("asset_utage_ver"), "2.0.0");
    EXPECT_EQ(g.credit().rfind(kNewCredit, 0), 0u) << g.credit();
    EXPECT_EQ(g.playChapter4(), "");
    // Only what changed was downloaded; the rest of the set is the bundled data.
    EXPECT_TRUE(fs::exists(g.client->cacheFolder() / "files" / "texts" / "Credit.txt"));
    EXPECT_FALSE(fs::exists(g.client->cacheFolder() / "files" / "images" / "bg_shrine.webp"));
}

TEST(DataUpdate, AGameThatIsToldItsDataIsOutdatedDownloadsItAndPlaysIt)
{
    // The game started while the server still had version 1 (no manifest to
    // act on); version 2 was published before the version check answered.
    RecordingServer before(httpReply("200 OK", "errorUtageAsset"));
    UpdateGame g(before.url(""));
    ASSERT_EQ(g.started, "");
    ASSERT_EQ(g.game->play("expect dialog \"更新されたデータを取得してください。\""), "");
    EXPECT_EQ(g.game->params().GetString("asset_utage_ver"), "1.0.0");
    g.client->http->setBaseAddress(g.server->baseUrl());
    ASSERT_EQ(g.game->play("dialog ok\nexpect dialog none"), "");
    ASSERT_TRUE(runUntil(
        *g.game, [&] { return g.atStart(); }, 20));
    EXPECT_EQ(g.client->dialog.shownCount(), 1u) << g.client->dialog.text();
    EXPECT_EQ(g.game->params().GetString("asset_utage_ver"), "2.0.0");
    EXPECT_EQ(g.credit().rfind(kNewCredit, 0), 0u) << g.credit();
    EXPECT_EQ(g.playChapter4(), "");
}

TEST(DataUpdate, ADownloadThatFailsItsHashIsNeverUsed)
{
    UpdateGame g;
    ASSERT_EQ(g.started, "");
    // The published credits change after the server listed them: same size, other bytes.
    auto credit = g.published.path() / "data" / "texts" / "Credit.txt";
    std::string text = readFile(credit);
    std::string tampered = text;
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'x' ? 'y' : 'x';
    std::ofstream(credit, std::ios::binary | std::ios::trunc) << tampered;

    EXPECT_EQ(
        g.game->play("timeout 10\nexpect dialog \"インターネットに接続した状況でプレイしてください\""), "");
    EXPECT_TRUE(g.game->log().recordedContains("its SHA-256 does not match the manifest"));
    EXPECT_EQ(g.client->assets->setVersion(), "");
    EXPECT_FALSE(fs::exists(g.client->cacheFolder() / "files" / "texts" / "Credit.txt"));
    EXPECT_EQ(g.game->params().GetString("asset_utage_ver"), "1.0.0");
    EXPECT_EQ(g.credit(), readFile(dataDir() / "texts" / "Credit.txt"));
    // Retried while the file is still bad: still never used.
    EXPECT_EQ(
        g.game->play("dialog ok\nexpect dialog \"インターネットに接続した状況でプレイしてください\""), "");
    EXPECT_EQ(g.client->assets->setVersion(), "");
}

TEST(DataUpdate, ASetWhoseDataCannotBeLoadedGivesWayToTheBundledData)
{
    UpdateGame g;
    ASSERT_EQ(g.started, "");
    ASSERT_TRUE(runUntil(
        *g.game, [&] { return g.atStart(); }, 20));
    ASSERT_EQ(g.client->assets->setVersion(), "2.0.0");
    // The set in use breaks (a writer's mistake published as it was): the next start refuses it.
    std::ofstream(g.client->assets->dataFolder() / "params" / "params.tsv", std::ios::app)
        << "broken\tnumber\t1\n";
    g.game.reset(); // the game ends; the next start reads the cache again
    TestGame again(dataDir(), "scene/game.json", g.client->prepare());
    ASSERT_TRUE(again.loaded()) << again.loadErrors();
    EXPECT_EQ(again.params().GetString("asset_utage_ver"), "1.0.0");
    EXPECT_TRUE(again.log().recordedContains("the data set 2.0.0 cannot be used"));
}

} // namespace
} // namespace tovrin::test
