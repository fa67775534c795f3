#pragma once
// What the server answers, apart from how requests arrive: GameServer's HTTP
// listener parses each request into a ServerRequest, hands it here and writes
// the ServerResponse back. Handlers never block on the disk: a log goes on the
// LogBatcher's queue and, when it is acknowledged after its commit, is answered
// later from the writer's thread; a data file is answered by path and streamed
// by the listener.

#include "backend/ServerMetrics.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin {

class DataFolder;
class WebFolder;
class LogBatcher;
class RateLimiter;
class VersionPolicy;
struct ServerSettings;

struct ServerRequest {
    std::string_view method;
    std::string_view target; // as sent: percent-encoded path and query
    std::string_view body;
    std::string remoteAddress;
    std::string_view acceptEncoding; // the Accept-Encoding header
    std::string_view ifNoneMatch; // the If-None-Match header
};

struct ServerResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::optional<std::filesystem::path> file; // sent instead of body when set
    std::vector<std::pair<std::string, std::string>> headers;
    ServerRoute route = ServerRoute::Other;
};

// A percent-decoded path (the target without its query); nothing when an escape is broken.
std::optional<std::string> decodeTargetPath(std::string_view target);

class RequestRouter {
public:
    RequestRouter(const ServerSettings& settings, const VersionPolicy& policy, RateLimiter& limiter,
        LogBatcher& batcher, const DataFolder& data, const ServerMetrics& metrics);

    using Reply = std::function<void(ServerResponse)>;
    // Answers through `reply`, exactly once: at once on the calling thread, or
    // (a log upload acknowledged after its commit) from the log writer's thread.
    // `reply` must not use the request's texts, which may be gone by then.
    void handle(const ServerRequest& request, Reply reply) const;
    // The web build served for every other GET (null: none).
    void setWebFolder(const WebFolder* web) { m_web = web; }

    static ServerRoute routeOf(std::string_view path);

private:
    bool admit(const ServerRequest& request, ServerResponse& response) const;
    void versionCheck(const ServerRequest& request, ServerResponse& response) const;
    // False when the answer comes later through `reply`.
    bool logUpload(const ServerRequest& request, ServerResponse& response, Reply& reply) const;
    void dataFile(const ServerRequest& request, std::string_view path, ServerResponse& response) const;

    const ServerSettings& m_settings;
    const VersionPolicy& m_policy;
    RateLimiter& m_limiter;
    LogBatcher& m_batcher;
    const DataFolder& m_data;
    const ServerMetrics& m_metrics;
    const WebFolder* m_web = nullptr;
};

} // namespace tovrin
