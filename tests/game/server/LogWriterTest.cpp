// The log upload against real servers on loopback ports.

#include "game/server/LogWriter.h"

#include "game/server/ClientFixture.h"
#include "game/server/UpdateCheck.h"
#include "support/RawHttp.h"

namespace tovrin::test {
namespace {

using game::LogWriter;

std::vector<std::string> logBodies(RecordingServer& server)
{
    std::vector<std::string> out;
    for (auto& r : server.requests())
        if (r.head.find("POST /viverivu/outPutLog.php ") == 0)
            out.push_back(r.body);
    return out;
}

// The game scene, run until its log upload listens.
void startListening(TestGame& game)
{
    auto* writer = game.behaviour<LogWriter>("/Canvas/LogWriter");
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(runUntil(game, [&] { return writer->listening(); }));
}

TEST(LogWriter, SendsOnlyTheMessageTextOfEveryKind)
{
    struct Case {
        LogKind kind;
        const char* text;
        const char* body;
    };
    const Case cases[] = {
        { LogKind::Log, "plain message", "log=plain%20message" },
        { LogKind::Warning, "警告", "log=%E8%AD%A6%E5%91%8A" },
        { LogKind::Error, "a=b&c", "log=a%3Db%26c" },
        { LogKind::Exception, "thrown", "log=thrown" },
        { LogKind::Assert, "failed check", "log=failed%20check" },
    };
    RecordingServer server(httpReply("200 OK", "ok"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    startListening(game);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto before = logBodies(server).size();
        game.log().write(c.kind, c.text, "at Game.Update () [0x00000] in Game.cs:12\nat Engine.Loop ()");
        auto bodies = logBodies(server);
        ASSERT_EQ(bodies.size(), before + 1);
        EXPECT_EQ(bodies.back(), c.body);
    }
    EXPECT_EQ(client.dialog.shownCount(), 0u);
}

TEST(LogWriter, WithoutAConnectionMessagesAreDroppedAndNothingLoops)
{
    ClientFixture client("http://127.0.0.1:" + std::to_string(unusedLoopbackPort()));
    // No dialog service, so the version check's own dialog cannot hide one of the upload's.
    TestGame game(dataDir(), "scene/game.json", client.prepare(dataDir(), /*withDialog=*/false));
    startListening(game);
    auto* writer = game.behaviour<LogWriter>("/Canvas/LogWriter");
    game.log().clearRecorded();
    auto dropped = writer->droppedCount();

    game.log().info("lost message");
    // The message, the client's report that its post got no answer (posted
    // after the first post, not inside it), and that post's own report, which
    // is dropped instead of being posted in turn.
    ASSERT_EQ(game.log().recorded().size(), 3u);
    EXPECT_EQ(game.log().recorded()[0].text, "lost message");
    EXPECT_NE(game.log().recorded()[1].text.find("outPutLog.php got no answer"), std::string::npos);
    EXPECT_NE(game.log().recorded()[2].text.find("outPutLog.php got no answer"), std::string::npos);
    EXPECT_EQ(writer->droppedCount(), dropped + 1);
    game.frames(10);
    EXPECT_FALSE(game.runtime().quitRequested());
}

TEST(LogWriter, AMessageWrittenDuringAPostIsSentAfterIt)
{
    RecordingServer server(""); // never answers: every post ends in its time-out
    ClientFixture client(server.url(""), std::chrono::milliseconds(200));
    TestGame game(dataDir(), "scene/game.json", client.prepare(dataDir(), false));
    startListening(game);
    auto before = logBodies(server).size();
    game.log().info("first");
    auto bodies = logBodies(server);
    ASSERT_EQ(bodies.size(), before + 2);
    EXPECT_EQ(bodies[before], "log=first");
    EXPECT_NE(bodies[before + 1].find("got%20no%20answer"), std::string::npos);
}

TEST(LogWriter, AReloadedSceneUploadsEachMessageOnce)
{
    RecordingServer server(httpReply("200 OK", "errorUtageAsset"));
    ClientFixture client(server.url(""));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    startListening(game);
    auto* check = game.behaviour<game::UpdateCheck>("/Canvas/UpdateCheck");
    ASSERT_TRUE(runUntil(
        game, [&] { return check->checked(); }, 10));
    ASSERT_EQ(game.play("dialog ok"), ""); // deletes the cache, loads scene 0 again
    startListening(game);
    auto before = logBodies(server).size();
    game.log().info("after the reload");
    auto bodies = logBodies(server);
    ASSERT_EQ(bodies.size(), before + 1);
    EXPECT_EQ(bodies.back(), "log=after%20the%20reload");
}

} // namespace
} // namespace tovrin::test
