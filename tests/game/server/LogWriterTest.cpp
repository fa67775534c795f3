// The log upload against real servers on loopback ports.

#include "game/server/LogWriter.h"

#include "game/server/ClientFixture.h"
#include "game/server/UpdateCheck.h"
#include "support/RawHttp.h"
#include "support/SocketServer.h"

#include <algorithm>

namespace tovrin::test {
namespace {

using game::LogWriter;

// Writes messages to the game's log and checks which of them reach a loopback server, in what form
// and in what order. logBodies() picks the uploads out of everything the server recorded, because
// the boot sends other requests to the same address. uploaded() is polled by runUntil() while
// frames go on, since an upload finishes some frames after its message. Tests first wait in
// startListening(), so that their messages are written when the upload already listens. Without a
// server, the writer's own counters take the place of the recorded bodies.
template <class Server> std::vector<std::string> logBodies(Server& server)
{
    std::vector<std::string> out;
    for (auto& r : server.requests())
        if (r.head.find("POST /viverivu/outPutLog.php ") == 0)
            out.push_back(r.body);
    return out;
}

// Compares the whole encoded body, so the expected text must be given as it is sent: "log=second",
// not "second".
template <class Server> bool uploaded(Server& server, const std::string& body)
{
    auto bodies = logBodies(server);
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

// The game scene, run until its log upload listens.
LogWriter* startListening(TestGame& game)
{
    auto* writer = game.behaviour<LogWriter>("/Canvas/LogWriter");
    // ASSERT_ macros work only in functions returning void, so a missing writer is reported here
    // and handed back as null; tests that use the pointer assert it themselves.
    EXPECT_NE(writer, nullptr);
    if (writer) {
        EXPECT_TRUE(runUntil(game, [&] { return writer->listening(); }));
    }
    return writer;
}

TEST(LogWriter, SendsOnlyTheMessageTextOfEveryKind)
{
    struct Case {
        LogKind kind;
        const char* text;
        const char* body;
    };
    // The text has to arrive as the value of the one field "log". Unencoded, "a=b&c" would end
    // that value at the "&" and start a second field; a space becomes %20, and other characters
    // become their UTF-8 bytes.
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
        // Every kind gets a stack trace, so the check after the loop covers them all.
        game.log().write(c.kind, c.text, "at Game.Update () [0x00000] in Game.cs:12\nat Engine.Loop ()");
        EXPECT_TRUE(runUntil(game, [&] { return uploaded(server, c.body); }));
    }
    for (const auto& body : logBodies(server))
        EXPECT_EQ(body.find("Game.cs"), std::string::npos) << "the stack trace was sent: " << body;
    EXPECT_EQ(client.dialog.shownCount(), 0u);
}

TEST(LogWriter, WithoutAConnectionMessagesWaitInABoundedQueueAndNothingLoops)
{
    ClientFixture client("http://127.0.0.1:" + std::to_string(unusedLoopbackPort()));
    // No dialog service, so the version check's own dialog cannot hide one of the upload's.
    TestGame game(dataDir(), "scene/game.json", client.prepare(dataDir(), /*withDialog=*/false));
    auto* writer = startListening(game);
    ASSERT_NE(writer, nullptr);
    // Leaves only messages from here on for the search below.
    game.log().clearRecorded();
    for (int i = 0; i < 100; ++i)
        game.log().info("lost message " + std::to_string(i));
    ASSERT_TRUE(runUntil(
        game, [&] { return writer->failedCount() >= 2; }, 10));
    game.frames(60);
    EXPECT_EQ(writer->waitingCount(), LogWriter::kMaxWaiting);
    // None of the 100 can be delivered and at most kMaxWaiting are kept, so the rest must have
    // been dropped. It is a lower bound because the game's own messages pass through the same
    // queue.
    EXPECT_GE(writer->droppedCount(), 100 - LogWriter::kMaxWaiting);
    // The upload's failures are not logged, so they are not uploaded in turn.
    for (const auto& message : game.log().recorded())
        EXPECT_EQ(message.text.find("outPutLog.php"), std::string::npos) << message.text;
    EXPECT_FALSE(game.runtime().quitRequested());
}

TEST(LogWriter, MessagesThatCouldNotBeSentArePostedInOrderOnceTheServerAnswers)
{
    ClientFixture client("http://127.0.0.1:" + std::to_string(unusedLoopbackPort()));
    TestGame game(dataDir(), "scene/game.json", client.prepare(dataDir(), false));
    auto* writer = startListening(game);
    ASSERT_NE(writer, nullptr);
    game.log().info("first");
    game.log().info("second");
    // Waiting for a failure proves that the upload was tried before there was a server.
    ASSERT_TRUE(runUntil(game, [&] { return writer->failedCount() >= 1; }));
    RecordingServer server(httpReply("200 OK", "ok"));
    client.http->setBaseAddress(server.url(""));
    // Waits for the later message only: if the order holds, "first" has arrived by then.
    ASSERT_TRUE(runUntil(
        game, [&] { return uploaded(server, "log=second"); }, 10));
    auto bodies = logBodies(server);
    auto first = std::find(bodies.begin(), bodies.end(), "log=first");
    auto second = std::find(bodies.begin(), bodies.end(), "log=second");
    ASSERT_NE(first, bodies.end());
    // The iterators point into one list in order of arrival, so the smaller one came earlier.
    EXPECT_LT(first, second);
}

TEST(LogWriter, AnUploadThatHangsHoldsUpNeitherTheFramesNorTheVersionCheck)
{
    SocketServer server(misbehaving::stallsTheLogUpload("errorSystem"));
    // The time-out is far longer than the test, so the hanging upload cannot end by itself and let
    // the version check through.
    ClientFixture client(server.url(""), std::chrono::milliseconds(60000));
    TestGame game(dataDir(), "scene/game.json", client.prepare());
    auto* writer = startListening(game);
    ASSERT_NE(writer, nullptr);
    game.log().info("an upload that never ends");
    auto* check = game.behaviour<game::UpdateCheck>("/Canvas/UpdateCheck");
    ASSERT_TRUE(runUntil(
        game, [&] { return check->checked(); }, 10));
    EXPECT_EQ(client.dialog.text(), game::UpdateCheck::errorSystemText);
    EXPECT_GE(writer->waitingCount(), 1u) << "the upload was expected to be still out";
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
    // The reload replaced the scene, so the new scene's writer has to be awaited; a pointer from
    // before would be stale.
    startListening(game);
    game.log().info("after the reload");
    ASSERT_TRUE(runUntil(game, [&] { return uploaded(server, "log=after%20the%20reload"); }));
    // Gives a second copy time to arrive. A listener left over from the old scene would bring the
    // count to 2.
    game.frames(30);
    auto bodies = logBodies(server);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "log=after%20the%20reload"), 1);
}

} // namespace
} // namespace tovrin::test
