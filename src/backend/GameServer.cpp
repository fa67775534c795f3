/*
 * Builds the server in dependency order: log store, data version, data folder, log batcher, router
 * and last the listener that lets requests in. The same routine runs on the caller's thread or on
 * one made for a background start, and calls that read the parts it sets, such as store(), join
 * that thread first. A non-null listener marks a running server, so a failed listen and a stop
 * both clear it.
 */
#include "backend/GameServer.h"

#include "backend/DataFolder.h"
#include "backend/HttpListener.h"
#include "backend/LogBatcher.h"
#include "backend/LogStore.h"
#include "backend/RateLimiter.h"
#include "backend/RequestRouter.h"
#include "backend/ServerMetrics.h"
#include "backend/VersionPolicy.h"
#include "backend/WebFolder.h"

#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tovrin {

// Member order matters. The settings come first because the policy and the limiter are built from
// them, and destruction runs in reverse, so the listener goes before the router it refers to and
// the batcher before its store.
struct GameServer::Impl {
    ServerSettings settings;
    Reporter report;
    LogStoreOpener openStore;
    VersionPolicy policy;
    RateLimiter limiter;
    ServerMetrics metrics;
    std::unique_ptr<LogStore> store;
    std::unique_ptr<LogBatcher> batcher;
    std::optional<DataFolder> data;
    std::optional<WebFolder> web;
    std::unique_ptr<RequestRouter> router;
    std::unique_ptr<HttpListener> listener;
    // startInBackground(): the port bound at once and the thread finishing the start.
    int boundPort = 0;
    std::thread starting;

    // Lets a background start end before the caller reads what it sets up.
    void waitForStart()
    {
        // A joined thread is no longer joinable, so later calls return at once.
        if (starting.joinable()) {
            starting.join();
        }
    }

    Impl(ServerSettings s, Reporter r)
        : settings(std::move(s))
        , report(std::move(r))
        , policy(settings.minimumAppVersion, settings.dataVersion)
        , limiter(settings.rateLimitPerSecond, settings.rateLimitBurst)
    {
        if (!report) {
            report = [](const std::string& message) {
                std::fprintf(stderr, "tovrin-server: %s\n", message.c_str());
            };
        }
    }
};

// Changes the settings in place. With "7" declared by the folder, an empty setting becomes "7", a
// setting of "7" stays, and "8" is an error; a folder that declares nothing accepts any setting.
std::string GameServer::resolveDataVersion(ServerSettings& settings)
{
    std::string declared = DataFolder::declaredVersion(settings.dataFolder);
    if (settings.dataVersion.empty()) {
        settings.dataVersion = declared.empty() ? std::string(kDefaultDataVersion) : declared;
        return {};
    }
    if (!declared.empty() && declared != settings.dataVersion) {
        return "the settings name data version \"" + settings.dataVersion
            + "\" (versions.data_version), but the data folder " + settings.dataFolder.string()
            + " declares \"" + declared
            + "\" (asset_utage_ver in params/params.tsv): every game would be told its data is outdated. "
              "Remove data_version from the settings to use the folder's, or make the two match.";
    }
    return {};
}

GameServer::GameServer(ServerSettings settings, Reporter report, LogStoreOpener openStore)
    : m_impl(std::make_unique<Impl>(std::move(settings), std::move(report)))
{
    m_impl->openStore = openStore;
}

GameServer::~GameServer()
{
    stop();
}

std::string GameServer::startInBackground()
{
    Impl& d = *m_impl;
    // Also needed before the assignment to d.starting below: assigning to a thread that is still
    // joinable ends the program.
    d.waitForStart();
    if (d.listener) {
        return "already running";
    }
    BoundSocket bound;
    std::string error = HttpListener::bindSocket(d.settings, bound);
    if (!error.empty()) {
        return error;
    }
    d.boundPort = bound.port;
    // The socket is captured by value because this call returns before the thread is done with it;
    // startNow() then has charge of the descriptor.
    d.starting = std::thread([this, bound] {
        std::string problem = startNow(bound);
        if (!problem.empty()) {
            m_impl->report("cannot start: " + problem);
        }
    });
    return {};
}

std::string GameServer::start()
{
    m_impl->waitForStart();
    return startNow({});
}

// May run on the background thread itself, so it must not call waitForStart() or a method that
// does: the thread would join itself.
std::string GameServer::startNow(BoundSocket bound)
{
    Impl& d = *m_impl;
    // A socket bound by startInBackground() becomes the listener's or, when the start fails, is closed.
    auto closeBound = [&] {
        if (bound.fd >= 0) {
            ::close(bound.fd);
        }
    };
    if (d.listener) {
        closeBound();
        return "already running";
    }
    OpenStoreResult opened = d.openStore(d.settings);
    if (!opened.store) {
        closeBound();
        return "cannot open the log store: " + opened.error;
    }
    std::string error = resolveDataVersion(d.settings);
    if (!error.empty()) {
        closeBound();
        return error;
    }
    // The constructor built the policy before the data version was resolved, so it is built again.
    // The scan follows because it writes that version into each manifest entry.
    d.policy = VersionPolicy(d.settings.minimumAppVersion, d.settings.dataVersion);
    d.data = DataFolder::scan(d.settings.dataFolder, d.settings.dataVersion, error);
    if (!d.data) {
        closeBound();
        return "cannot read the data folder: " + error;
    }
    if (!d.settings.webFolder.empty()) {
        d.web = WebFolder::scan(d.settings.webFolder, error);
        if (!d.web)
            return "cannot read the web folder: " + error;
        if (d.web->fileCount() == 0)
            return "the web folder " + d.settings.webFolder.string() + " holds no files (run make web)";
    }
    // Until here the opened store belongs to this function, and an early return destroys it.
    d.store = std::move(opened.store);
    // SQLite takes one writer at a time; PostgreSQL commits several side by side.
    int writers = d.settings.postgres.empty() ? 1 : d.settings.postgresWriters;
    d.batcher = std::make_unique<LogBatcher>(
        *d.store, d.settings.logQueueCapacity, d.settings.batchDelay, d.settings.batchMax, d.report, writers);
    d.router
        = std::make_unique<RequestRouter>(d.settings, d.policy, d.limiter, *d.batcher, *d.data, d.metrics);
    if (d.web)
        d.router->setWebFolder(&*d.web);
    d.listener = std::make_unique<HttpListener>(d.settings, *d.router, d.metrics);
    // Requests can arrive as soon as this succeeds, so the router must be complete. The descriptor
    // is the listener's from here on, which closes it if it cannot take it over; closeBound()
    // after this could close it twice.
    error = d.listener->start(bound);
    if (!error.empty()) {
        d.listener.reset();
        d.router.reset();
        d.batcher.reset();
        d.store.reset();
        return error;
    }
    // In a background start the Reporter runs on the starting thread, so it must not call
    // running(), store() or another method that joins it.
    d.report("listening on " + d.settings.listenAddress + ":" + std::to_string(d.listener->port()) + " ("
        + d.store->name() + ", " + std::to_string(d.data->files().size()) + " data files, data version "
        + d.settings.dataVersion + (d.web ? ", the web build at /" : "") + ")");
    return {};
}

void GameServer::stop()
{
    Impl& d = *m_impl;
    d.waitForStart();
    if (!d.listener) {
        return;
    }
    // The listener stops first and waits for its pending answers. Some come from the batcher once
    // a log is committed, so the batcher must still be working then.
    d.listener->stop();
    d.batcher->stop();
    d.listener.reset();
    // The batcher and the store are kept, so store() still gives access to the logs after a stop.
    d.router.reset();
}

bool GameServer::running() const
{
    m_impl->waitForStart();
    return m_impl->listener != nullptr;
}

int GameServer::port() const
{
    // Stays true after the thread has finished, until another call joins it. Reading the listener
    // here could race with the thread that sets it.
    if (m_impl->starting.joinable()) {
        return m_impl->boundPort; // set before the thread began, never changed by it
    }
    return m_impl->listener ? m_impl->listener->port() : 0;
}

std::string GameServer::baseUrl() const
{
    std::string host = m_impl->settings.listenAddress;
    if (host == "0.0.0.0" || host.empty()) {
        host = "127.0.0.1";
    } else if (host.find(':') != std::string::npos) {
        host = host == "::" ? "[::1]" : "[" + host + "]";
    }
    return "http://" + host + ":" + std::to_string(port());
}

void GameServer::flushLogs()
{
    m_impl->waitForStart();
    // There is no batcher before the first successful start, and then nothing to flush.
    if (m_impl->batcher) {
        m_impl->batcher->flush();
    }
}

// Null before a successful start. The server keeps ownership, so the pointer must not outlive it.
LogStore* GameServer::store()
{
    m_impl->waitForStart();
    return m_impl->store.get();
}

const ServerMetrics& GameServer::metrics() const
{
    // Needs no wait: the metrics exist from construction and the start does not replace them.
    return m_impl->metrics;
}

const ServerSettings& GameServer::settings() const
{
    return m_impl->settings;
}

} // namespace tovrin
