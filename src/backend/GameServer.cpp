#include "backend/GameServer.h"

#include "backend/DataFolder.h"
#include "backend/LogBatcher.h"
#include "backend/LogStore.h"
#include "backend/RateLimiter.h"
#include "backend/ServerMetrics.h"
#include "backend/VersionPolicy.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace tovrin {

namespace {

// cpp-httplib listens with a backlog of 5, which drops connections when many
// clients connect at once; the listening socket is reachable from a subclass.
class ListeningServer : public httplib::Server {
public:
    void raiseBacklog(int backlog) { ::listen(svr_sock_, backlog); }
};

// cpp-httplib waits out the keep-alive time-out of every idle connection when
// it stops, and keeps no list of them. Ending the read side of each accepted
// connection (a socket of this process whose local port is the server's) lets
// its worker see the end at once; an answer being written still goes out.
void endIdleConnections(int port)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) {
        return;
    }
    while (dirent* entry = ::readdir(fds)) {
        int fd = std::atoi(entry->d_name);
        struct stat info { };
        if (fd <= 2 || fd == ::dirfd(fds) || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) {
            continue;
        }
        sockaddr_storage local {}, peer {};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0
            || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            continue;
        }
        int localPort = -1;
        if (local.ss_family == AF_INET) {
            localPort = ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        } else if (local.ss_family == AF_INET6) {
            localPort = ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
        }
        if (localPort == port) {
            ::shutdown(fd, SHUT_RD);
        }
    }
    ::closedir(fds);
}

constexpr int kListenBacklog = 1024;
constexpr const char* kTextType = "text/plain; charset=utf-8";

// Set when routing starts, read by the logger that runs on the same worker
// thread once the answer is written.
thread_local std::chrono::steady_clock::time_point t_requestStart {};

ServerRoute routeOf(const std::string& path)
{
    if (path == "/viverivu/verCheck.php") {
        return ServerRoute::VersionCheck;
    }
    if (path == "/viverivu/outPutLog.php") {
        return ServerRoute::LogUpload;
    }
    if (path == "/assets/manifest.json") {
        return ServerRoute::Manifest;
    }
    if (path.rfind("/assets/files/", 0) == 0) {
        return ServerRoute::DataFile;
    }
    if (path == "/healthz") {
        return ServerRoute::Health;
    }
    if (path == "/metrics") {
        return ServerRoute::Metrics;
    }
    return ServerRoute::Other;
}

std::optional<std::string> field(const httplib::Request& request, const char* name)
{
    if (!request.has_param(name)) {
        return std::nullopt;
    }
    return request.get_param_value(name);
}

std::string contentTypeFor(const std::string& path)
{
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (ext == "png") {
        return "image/png";
    }
    if (ext == "jpg" || ext == "jpeg") {
        return "image/jpeg";
    }
    if (ext == "json") {
        return "application/json";
    }
    if (ext == "ogg") {
        return "audio/ogg";
    }
    if (ext == "txt" || ext == "tsv" || ext == "scenario") {
        return kTextType;
    }
    return "application/octet-stream";
}

} // namespace

struct GameServer::Impl {
    ServerSettings settings;
    Reporter report;
    VersionPolicy policy;
    RateLimiter limiter;
    ServerMetrics metrics;
    std::unique_ptr<LogStore> store;
    std::unique_ptr<LogBatcher> batcher;
    std::optional<DataFolder> data;
    std::unique_ptr<ListeningServer> http;
    std::thread listener;
    int port = 0;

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

    // Answers 429 and returns false when the client has used up its rate.
    bool admit(const httplib::Request& request, httplib::Response& response)
    {
        if (limiter.allow(request.remote_addr)) {
            return true;
        }
        response.status = 429;
        response.set_header("Retry-After", std::to_string(limiter.retryAfterSeconds()));
        response.set_content("too many requests\n", kTextType);
        return false;
    }

    void versionCheck(const httplib::Request& request, httplib::Response& response)
    {
        if (!admit(request, response)) {
            return;
        }
        VersionAnswer answer = policy.answer(field(request, "appVer"), field(request, "assetUtageVer"));
        response.status = answer.status;
        response.set_content(answer.body, kTextType);
    }

    void logUpload(const httplib::Request& request, httplib::Response& response)
    {
        if (!admit(request, response)) {
            return;
        }
        auto text = field(request, "log");
        if (!text) {
            response.status = 400;
            response.set_content("missing field log", kTextType);
            return;
        }
        PreparedLogText prepared = prepareLogText(*text, settings.maxLogBytes);
        LogRecord record;
        record.receivedAt = utcTimestampNow();
        record.address = request.remote_addr;
        record.message = std::move(prepared.text);
        record.truncated = prepared.truncated;
        if (!batcher->push(std::move(record))) {
            response.status = 503;
            response.set_header("Retry-After", "1");
            response.set_content("log queue full", kTextType);
            return;
        }
        response.set_content("ok", kTextType);
    }

    void dataFile(const httplib::Request& request, httplib::Response& response)
    {
        if (!admit(request, response)) {
            return;
        }
        std::string relative = request.path.substr(std::string("/assets/files/").size());
        std::string why;
        auto file = data->resolve(relative, why);
        if (!file) {
            response.status = why == "no such file" ? 404 : 400;
            response.set_content(why, kTextType);
            return;
        }
        auto in = std::make_shared<std::ifstream>(*file, std::ios::binary);
        std::error_code ec;
        auto size = std::filesystem::file_size(*file, ec);
        if (!*in || ec) {
            response.status = 404;
            response.set_content("no such file", kTextType);
            return;
        }
        if (const DataFileEntry* entry = data->entry(relative)) {
            response.set_header("ETag", "\"" + entry->sha256 + "\"");
        }
        response.set_content_provider(static_cast<std::size_t>(size), contentTypeFor(relative),
            [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                char buffer[1 << 16];
                in->seekg(static_cast<std::streamoff>(offset));
                std::size_t chunk = std::min(length, sizeof buffer);
                in->read(buffer, static_cast<std::streamsize>(chunk));
                auto got = in->gcount();
                if (got <= 0) {
                    return false;
                }
                return sink.write(buffer, static_cast<std::size_t>(got));
            });
    }

    void routes()
    {
        http->Post(
            "/viverivu/verCheck.php", [this](const httplib::Request& request, httplib::Response& response) {
                versionCheck(request, response);
            });
        http->Post(
            "/viverivu/outPutLog.php", [this](const httplib::Request& request, httplib::Response& response) {
                logUpload(request, response);
            });
        http->Get(
            "/assets/manifest.json", [this](const httplib::Request& request, httplib::Response& response) {
                if (admit(request, response)) {
                    response.set_content(data->manifestJson(), "application/json");
                }
            });
        http->Get("/assets/files/.*", [this](const httplib::Request& request, httplib::Response& response) {
            dataFile(request, response);
        });
        http->Get("/healthz", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok\n", kTextType);
        });
        http->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                metrics.render(batcher->stats()), "text/plain; version=0.0.4; charset=utf-8");
        });

        http->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            t_requestStart = std::chrono::steady_clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            std::chrono::nanoseconds latency { -1 };
            if (t_requestStart != std::chrono::steady_clock::time_point {}) {
                latency = std::chrono::steady_clock::now() - t_requestStart;
                t_requestStart = {};
            }
            metrics.record(routeOf(request.path), response.status, latency);
        });
        // Error pages are short and fixed: nothing from the request or the settings is echoed.
        http->set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) {
                return;
            }
            const char* text = "error\n";
            switch (response.status) {
            case 400:
                text = "bad request\n";
                break;
            case 404:
                text = "not found\n";
                break;
            case 405:
                text = "method not allowed\n";
                break;
            case 413:
                text = "request too large\n";
                break;
            default:
                break;
            }
            response.set_content(text, kTextType);
        });
        http->set_exception_handler(
            [this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
                response.status = 500;
                response.set_content("internal error\n", kTextType);
            });
    }
};

GameServer::GameServer(ServerSettings settings, Reporter report)
    : m_impl(std::make_unique<Impl>(std::move(settings), std::move(report)))
{ }

GameServer::~GameServer()
{
    stop();
}

std::string GameServer::start()
{
    Impl& d = *m_impl;
    if (d.http) {
        return "already running";
    }
    OpenStoreResult opened = openLogStore(d.settings);
    if (!opened.store) {
        return "cannot open the log store: " + opened.error;
    }
    std::string error;
    d.data = DataFolder::scan(d.settings.dataFolder, d.settings.dataVersion, error);
    if (!d.data) {
        return "cannot read the data folder: " + error;
    }
    d.store = std::move(opened.store);
    d.batcher = std::make_unique<LogBatcher>(
        *d.store, d.settings.logQueueCapacity, d.settings.batchDelay, d.settings.batchMax, d.report);

    d.http = std::make_unique<ListeningServer>();
    int workers = d.settings.workerThreads;
    d.http->new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<std::size_t>(workers)); };
    d.http->set_payload_max_length(d.settings.maxBodyBytes);
    d.http->set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(d.settings.readTimeout));
    d.http->set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(d.settings.writeTimeout));
    d.http->set_keep_alive_timeout(d.settings.keepAliveTimeoutSeconds);
    d.http->set_keep_alive_max_count(static_cast<std::size_t>(d.settings.keepAliveMaxRequests));
    d.http->set_tcp_nodelay(true);
    // cpp-httplib's default also sets SO_REUSEPORT, which would let a second server
    // quietly share the port; a port in use must be an error.
    d.http->set_socket_options([](socket_t sock) {
        int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    d.routes();

    if (d.settings.port == 0) {
        d.port = d.http->bind_to_any_port(d.settings.listenAddress);
    } else {
        d.port = d.http->bind_to_port(d.settings.listenAddress, d.settings.port) ? d.settings.port : -1;
    }
    if (d.port <= 0) {
        d.http.reset();
        d.batcher.reset();
        d.store.reset();
        d.port = 0;
        return "cannot listen on " + d.settings.listenAddress + ":" + std::to_string(d.settings.port);
    }
    d.http->raiseBacklog(kListenBacklog);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    d.listener = std::thread([&d, ended] {
        d.http->listen_after_bind();
        *ended = true;
    });
    // cpp-httplib's stop() does nothing before its accept loop has begun, so a
    // stop right after start would leave the loop running for ever.
    while (!d.http->is_running() && !*ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    d.report("listening on " + d.settings.listenAddress + ":" + std::to_string(d.port) + " ("
        + d.store->name() + ", " + std::to_string(d.data->files().size()) + " data files)");
    return {};
}

void GameServer::stop()
{
    Impl& d = *m_impl;
    if (!d.http) {
        return;
    }
    d.http->stop();
    // Connections accepted just before the stop may still reach a worker; repeat
    // until the pool has ended.
    std::atomic<bool> joined { false };
    std::thread closer([&] {
        while (!joined) {
            endIdleConnections(d.port);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    if (d.listener.joinable()) {
        d.listener.join();
    }
    joined = true;
    closer.join();
    d.batcher->stop();
    d.http.reset();
}

bool GameServer::running() const
{
    return m_impl->http != nullptr;
}

int GameServer::port() const
{
    return m_impl->port;
}

std::string GameServer::baseUrl() const
{
    std::string host = m_impl->settings.listenAddress;
    if (host == "0.0.0.0" || host.empty()) {
        host = "127.0.0.1";
    }
    return "http://" + host + ":" + std::to_string(m_impl->port);
}

void GameServer::flushLogs()
{
    if (m_impl->batcher) {
        m_impl->batcher->flush();
    }
}

LogStore* GameServer::store()
{
    return m_impl->store.get();
}

const ServerMetrics& GameServer::metrics() const
{
    return m_impl->metrics;
}

const ServerSettings& GameServer::settings() const
{
    return m_impl->settings;
}

} // namespace tovrin
