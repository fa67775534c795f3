// Play-script commands for the server and the system dialog:
//   server answer "TEXT"       a test server on a loopback port answers the version check with TEXT
//   server down                the game's server cannot be reached
//   expect server log contains "TEXT"   the test server received a log upload containing TEXT
//   expect dialog "TEXT"       the system dialog shows TEXT (`expect dialog none`: no dialog shows;
//                              `expect dialog contains "TEXT"`: its text holds TEXT)
//   dialog ok                  taps the system dialog's button
//   expect quit                the game has asked to quit
//   log "TEXT"                 writes TEXT to the game's log (which the log upload posts)

#include "frontend/script/ScriptRunner.h"
#include "frontend/script/ScriptedServer.h"
#include "platform/scene/Button.h"
#include "platform/services/AppControl.h"
#include "platform/services/Log.h"
#include "platform/services/ServerHttp.h"
#include "platform/services/SystemDialog.h"

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovrin {

namespace {

using Result = std::optional<std::string>;

// A loopback port with nothing listening on it: bound, then released.
int closedLoopbackPort()
{
#ifdef __EMSCRIPTEN__
    return 9; // nothing listens on loopback in the web build
#endif
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 9; // the discard port, closed on a normal machine
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

ServerHttp* serverHttp(ScriptRunner& runner)
{
    return dynamic_cast<ServerHttp*>(runner.runtime().services().http);
}

struct ServerState {
    std::unique_ptr<ScriptedServer> server;
};

Result serverCommand(ServerState& state, ScriptRunner& runner, const ScriptLine& line)
{
    auto* http = serverHttp(runner);
    if (!http)
        return "expected the game's server connection, found none (run through `tovrin play`)";
    if (line.tokens.size() == 3 && line.tokens[1].text == "answer" && line.tokens[2].quoted) {
        if (!state.server)
            state.server = std::make_unique<ScriptedServer>();
        if (!state.server->running())
            return "expected a loopback port for the test server, found none free";
        state.server->setVersionAnswer(line.tokens[2].text);
        http->setBaseAddress(state.server->baseUrl());
        return std::nullopt;
    }
    if (line.tokens.size() == 2 && line.tokens[1].text == "down") {
        http->setBaseAddress("http://127.0.0.1:" + std::to_string(closedLoopbackPort()));
        return std::nullopt;
    }
    return "usage: server answer \"TEXT\" | server down";
}

ScriptTask expectServerLog(ServerState& state, ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 5 || line.tokens[2].text != "log" || line.tokens[3].text != "contains"
        || !line.tokens[4].quoted)
        co_return "usage: expect server log contains \"TEXT\"";
    if (!state.server)
        co_return "expected a test server (`server answer \"…\"` first), found none";
    const std::string& needle = line.tokens[4].text;
    co_return co_await runner.poll([&]() -> Result {
        auto logs = state.server->logs();
        for (const auto& log : logs)
            if (log.find(needle) != std::string::npos)
                return std::nullopt;
        return "expected a log upload containing " + ScriptRunner::quote(needle) + ", found "
            + std::to_string(logs.size()) + " uploads without it";
    });
}

ScriptTask expectDialog(ScriptRunner& runner, const ScriptLine& line)
{
    auto* dialog = runner.runtime().services().dialog;
    if (!dialog)
        co_return "expected the system dialog service, found none";
    if (line.tokens.size() == 3 && !line.tokens[2].quoted && line.tokens[2].text == "none") {
        co_return co_await runner.poll([&]() -> Result {
            if (dialog->showing())
                return "expected no dialog, found " + ScriptRunner::quote(dialog->text());
            return std::nullopt;
        });
    }
    bool contains = line.tokens.size() == 4 && !line.tokens[2].quoted && line.tokens[2].text == "contains";
    if (!(line.tokens.size() == 3 || contains) || !line.tokens.back().quoted)
        co_return "usage: expect dialog \"TEXT\" | expect dialog contains \"TEXT\" | expect dialog none";
    const std::string& want = line.tokens.back().text;
    co_return co_await runner.poll([&]() -> Result {
        if (!dialog->showing())
            return "expected dialog " + ScriptRunner::quote(want) + ", found no dialog";
        if (contains ? dialog->text().find(want) == std::string::npos : dialog->text() != want)
            return "expected dialog " + ScriptRunner::quote(want) + ", found "
                + ScriptRunner::quote(dialog->text());
        return std::nullopt;
    });
}

ScriptTask dialogOk(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        co_return "usage: dialog ok";
    auto* dialog = runner.runtime().services().dialog;
    if (!dialog || !dialog->showing())
        co_return "expected a dialog to tap, found none";
    // Through the scene's button when it is there, as the player taps it.
    auto match = runner.object("/Canvas/SystemDialog/Button");
    auto* button = match.object ? match.object->component<Button>() : nullptr;
    if (!button || !button->click())
        dialog->pressButton();
    co_return co_await runner.runFrames(1);
}

ScriptTask expectQuit(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2)
        co_return "usage: expect quit";
    co_return co_await runner.poll([&]() -> Result {
        if (!runner.runtime().quitRequested())
            return std::string("expected the game to quit, found it running");
        return std::nullopt;
    });
}

Result writeLog(ScriptRunner& runner, const ScriptLine& line)
{
    if (line.tokens.size() != 2 || !line.tokens[1].quoted)
        return "usage: log \"TEXT\"";
    runner.runtime().log().info(line.tokens[1].text);
    return std::nullopt;
}

} // namespace

void registerServerCommands(ScriptRunner& runner)
{
    auto state = std::make_shared<ServerState>();
    runner.addCommand("server", "server answer \"TEXT\" | server down",
        [state](ScriptRunner& r, const ScriptLine& l) { return serverCommand(*state, r, l); });
    runner.addCommand("expect server", "expect server log contains \"TEXT\"",
        [state](ScriptRunner& r, const ScriptLine& l) { return expectServerLog(*state, r, l); });
    runner.addCommand("expect dialog",
        "expect dialog \"TEXT\" | expect dialog contains \"TEXT\" | expect dialog none", expectDialog);
    runner.addCommand("dialog ok", "dialog ok", dialogOk);
    runner.addCommand("expect quit", "expect quit", expectQuit);
    runner.addCommand("log", "log \"TEXT\"", writeLog);
}

} // namespace tovrin
