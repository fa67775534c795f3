// `tovrin-server`: the game's server.
//   tovrin-server [serve] [--config FILE]        answer the game until SIGINT/SIGTERM
//   tovrin-server logs --tail N [--config FILE]  print the newest stored logs
#include "backend/GameServer.h"
#include "backend/LogStore.h"
#include "backend/ServerSettings.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>

namespace {

// One log per line: line breaks and tabs inside a message are shown escaped.
std::string oneLine(const std::string& text)
{
    // Tabs separate the columns printLogs writes and a newline ends each record, so a raw one in a
    // message would split its row. A message of a, tab, b, newline (4 characters) comes out as 6.
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Fills `settings` only on success. With an empty path or a failed load the caller's object keeps
// its values, so no --config means the defaults built in main.
bool loadSettings(const std::string& configFile, tovrin::ServerSettings& settings)
{
    if (configFile.empty()) {
        return true;
    }
    tovrin::SettingsResult loaded = tovrin::loadServerSettings(configFile);
    if (!loaded.ok()) {
        std::cerr << "tovrin-server: " << loaded.error << "\n";
        return false;
    }
    settings = loaded.settings;
    return true;
}

int serve(const tovrin::ServerSettings& settings)
{
    // Signals are taken by this thread only (sigwait), so every thread the server
    // starts must inherit the blocked mask.
    sigset_t signals;
    // Blocking has to come before the GameServer exists. A signal that arrives during start-up
    // then stays pending until sigwait takes it, instead of ending the process before stop() can
    // run.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    tovrin::GameServer server(settings);
    std::cerr << "tovrin-server: " << settings.describe() << "\n";
    std::string error = server.start();
    // An empty string means the server started; otherwise it holds the reason, and the exit status
    // is 1.
    if (!error.empty()) {
        std::cerr << "tovrin-server: " << error << "\n";
        return 1;
    }
    int received = 0;
    // Holds this thread until SIGINT or SIGTERM. Either one leads to the same stop, so `received`
    // is not examined.
    sigwait(&signals, &received);
    std::cerr << "tovrin-server: stopping; writing queued logs\n";
    server.stop();
    return 0;
}

int printLogs(const tovrin::ServerSettings& settings, std::size_t count)
{
    tovrin::OpenStoreResult opened = tovrin::openLogStore(settings);
    if (!opened.store) {
        std::cerr << "tovrin-server: " << opened.error << "\n";
        return 1;
    }
    std::string error;
    auto records = opened.store->newest(count, error);
    // `error` tells a failed read from an empty store: with no records and no error, the loop
    // prints nothing and the total still follows.
    if (!error.empty()) {
        std::cerr << "tovrin-server: " << error << "\n";
        return 1;
    }
    for (const auto& record : records) {
        std::cout << record.id << "\t" << record.receivedAt << "\t" << record.address << "\t"
                  << oneLine(record.message) << "\n";
    }
    std::int64_t total = opened.store->count(error);
    // The total goes to stderr, so redirected stdout holds only the tab-separated records.
    std::cerr << total << " logs stored in " << opened.store->name() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app {
        "tovrin-server: answers the game's version check and log upload, and serves its data set"
    };
    app.require_subcommand(0, 1);
    std::string configFile;
    app.add_option("--config", configFile, "settings file (TOML); defaults apply without one")
        ->check(CLI::ExistingFile);

    CLI::App* serveCommand = app.add_subcommand("serve", "run the server (the default)");
    // Shares `configFile` with the top-level option, so --config works before or after the
    // subcommand name.
    serveCommand->add_option("--config", configFile, "settings file (TOML)")->check(CLI::ExistingFile);

    std::size_t tail = 20;
    CLI::App* logsCommand = app.add_subcommand("logs", "print the newest stored logs, oldest first");
    // Zero and negative counts are rejected while parsing, so printLogs gets at least 1.
    logsCommand->add_option("--tail", tail, "how many logs")->check(CLI::PositiveNumber);
    logsCommand->add_option("--config", configFile, "settings file (TOML)")->check(CLI::ExistingFile);

    CLI11_PARSE(app, argc, argv);

    tovrin::ServerSettings settings;
    if (!loadSettings(configFile, settings)) {
        return 2;
    }
    if (logsCommand->parsed()) {
        return printLogs(settings, tail);
    }
    // Reached for `serve` and for no subcommand alike.
    return serve(settings);
}
