/*
 * Turns a parsed HTTP request into a response and passes it to the reply callback. handle decodes
 * the path, picks the route, checks the method and then runs the code for that route. The helpers
 * fill in the response but leave sending to handle, with one exception: a log upload that waits
 * for durable storage is answered later, from the batcher's callback. Version checks, log uploads,
 * the manifest and data files pass through admit first, while health, metrics and web pages are
 * not rate limited.
 */
#include "backend/RequestRouter.h"

#include "backend/DataFolder.h"
#include "backend/FormBody.h"
#include "backend/LogBatcher.h"
#include "backend/LogRecord.h"
#include "backend/RateLimiter.h"
#include "backend/ServerSettings.h"
#include "backend/VersionPolicy.h"
#include "backend/WebFolder.h"
#include "base/PercentEncoding.h"

namespace tovrin {

namespace {

constexpr std::string_view kVersionPath = "/viverivu/verCheck.php";
constexpr std::string_view kLogPath = "/viverivu/outPutLog.php";
constexpr std::string_view kManifestPath = "/assets/manifest.json";
constexpr std::string_view kFilesPrefix = "/assets/files/";

// If a name occurs twice, the first one counts. The pointer leads into the given list and is valid
// only as long as that list is.
const std::string* findField(
    const std::vector<std::pair<std::string, std::string>>& fields, std::string_view name)
{
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string contentTypeFor(std::string_view path)
{
    // Everything after the last dot counts, compared with case: a name without a dot, or one
    // ending in PNG, gets the general binary type.
    auto dot = path.rfind('.');
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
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
        return "text/plain; charset=utf-8";
    }
    return "application/octet-stream";
}

// Leaves the route and the headers as they are, so callers can add Allow or Retry-After.
void fail(ServerResponse& response, int status, std::string text)
{
    response.status = status;
    response.body = std::move(text);
}

} // namespace

// The query is cut off before decoding, so an encoded question mark (%3F) remains part of the
// path.
std::optional<std::string> decodeTargetPath(std::string_view target)
{
    return PercentEncoding::decode(target.substr(0, target.find('?')), false);
}

RequestRouter::RequestRouter(const ServerSettings& settings, const VersionPolicy& policy,
    RateLimiter& limiter, LogBatcher& batcher, const DataFolder& data, const ServerMetrics& metrics)
    : m_settings(settings)
    , m_policy(policy)
    , m_limiter(limiter)
    , m_batcher(batcher)
    , m_data(data)
    , m_metrics(metrics)
{ }

ServerRoute RequestRouter::routeOf(std::string_view path)
{
    if (path == kVersionPath) {
        return ServerRoute::VersionCheck;
    }
    if (path == kLogPath) {
        return ServerRoute::LogUpload;
    }
    if (path == kManifestPath) {
        return ServerRoute::Manifest;
    }
    // substr shortens itself for a path shorter than the prefix, so this needs no length check.
    // The bare prefix matches too and gives dataFile an empty path.
    if (path.substr(0, kFilesPrefix.size()) == kFilesPrefix) {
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

// Each request must be answered once. The branches that return early have either called reply
// themselves or left it to the log batcher.
void RequestRouter::handle(const ServerRequest& request, Reply reply) const
{
    ServerResponse response;
    auto path = decodeTargetPath(request.target);
    if (!path) {
        fail(response, 400, "bad request");
        reply(std::move(response));
        return;
    }
    // Set before the method check, so that a 405 response also carries its route.
    response.route = routeOf(*path);
    bool post = response.route == ServerRoute::VersionCheck || response.route == ServerRoute::LogUpload;
    // Unknown paths skip the method check and end as 404, since there is no method to offer in an
    // Allow header.
    if (response.route != ServerRoute::Other) {
        std::string_view wanted = post ? "POST" : "GET";
        if (request.method != wanted) {
            fail(response, 405, "method not allowed");
            response.headers.emplace_back("Allow", std::string(wanted));
            reply(std::move(response));
            return;
        }
    }
    switch (response.route) {
    case ServerRoute::VersionCheck:
        versionCheck(request, response);
        break;
    case ServerRoute::LogUpload:
        // False means that the batcher's callback now owns the answer, and replying here would
        // send a second one.
        if (!logUpload(request, response, reply)) {
            return;
        }
        break;
    case ServerRoute::Manifest:
        if (admit(request, response)) {
            response.contentType = "application/json";
            response.body = m_data.manifestJson();
        }
        break;
    case ServerRoute::DataFile:
        if (admit(request, response)) {
            dataFile(request, std::string_view(*path).substr(kFilesPrefix.size()), response);
        }
        break;
    case ServerRoute::Health:
        response.body = "ok\n";
        break;
    case ServerRoute::Metrics:
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        response.body = m_metrics.render(m_batcher.stats());
        break;
    case ServerRoute::Other:
        // Without a web folder, for a method other than GET, or when the folder has no answer, the
        // request ends as 404.
        if (!(m_web && request.method == "GET"
                && m_web->answer(*path, request.acceptEncoding, request.ifNoneMatch, response)))
            fail(response, 404, "not found");
        break;
    }
    reply(std::move(response));
}

// Takes one token from the client's bucket. On false the response is already a complete 429, and
// the caller must leave it alone.
bool RequestRouter::admit(const ServerRequest& request, ServerResponse& response) const
{
    if (m_limiter.allow(request.remoteAddress)) {
        return true;
    }
    fail(response, 429, "too many requests");
    response.headers.emplace_back("Retry-After", std::to_string(m_limiter.retryAfterSeconds()));
    return false;
}

void RequestRouter::versionCheck(const ServerRequest& request, ServerResponse& response) const
{
    if (!admit(request, response)) {
        return;
    }
    // Parsed only after admission, so a client over its limit costs no parsing.
    auto fields = FormBody::parse(request.body);
    if (!fields) {
        fail(response, 400, "malformed form body");
        return;
    }
    // Keeps a missing field apart from an empty one: the policy receives nullopt for the first and
    // an empty string for the second.
    auto optionalField = [&](std::string_view name) -> std::optional<std::string> {
        const std::string* value = findField(*fields, name);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    VersionAnswer answer = m_policy.answer(optionalField("appVer"), optionalField("assetUtageVer"));
    response.status = answer.status;
    response.body = std::move(answer.body);
}

// Returns true when the response is ready to send, errors included, and false when the answer has
// to wait for the store.
bool RequestRouter::logUpload(const ServerRequest& request, ServerResponse& response, Reply& reply) const
{
    if (!admit(request, response)) {
        return true;
    }
    auto fields = FormBody::parse(request.body);
    if (!fields) {
        fail(response, 400, "malformed form body");
        return true;
    }
    const std::string* text = findField(*fields, "log");
    if (!text) {
        fail(response, 400, "missing field log");
        return true;
    }
    PreparedLogText prepared = prepareLogText(*text, m_settings.maxLogBytes);
    LogRecord record;
    // The time of receipt, taken before queueing, so a slow store does not shift it.
    record.receivedAt = utcTimestampNow();
    record.address = request.remoteAddress;
    record.message = std::move(prepared.text);
    record.truncated = prepared.truncated;
    // Stays empty unless the acknowledgement is durable; then a successful push alone is enough
    // for the ok.
    LogBatcher::Stored whenStored;
    if (m_settings.acknowledge == Acknowledge::Durable) {
        // Runs after this call may have returned, so it copies the reply callback and builds a new
        // response instead of referring to the caller's.
        whenStored = [reply](bool stored) {
            ServerResponse later;
            later.route = ServerRoute::LogUpload;
            if (stored) {
                later.body = "ok";
            } else {
                fail(later, 503, "log store unavailable");
                later.headers.emplace_back("Retry-After", "1");
            }
            reply(std::move(later));
        };
    }
    // After a refused push the client is answered from here, which relies on the batcher not
    // calling whenStored for that record.
    if (!m_batcher.push(std::move(record), std::move(whenStored))) {
        fail(response, 503, "log queue full");
        response.headers.emplace_back("Retry-After", "1");
        return true;
    }
    if (m_settings.acknowledge == Acknowledge::Durable) {
        return false;
    }
    response.body = "ok";
    return true;
}

void RequestRouter::dataFile(const ServerRequest&, std::string_view path, ServerResponse& response) const
{
    std::string why;
    auto file = m_data.resolve(path, why);
    if (!file) {
        // The status depends on the exact wording of the reason: no such file gives 404, any other
        // reason gives 400. A change to that text in DataFolder must be made here too.
        fail(response, why == "no such file" ? 404 : 400, why);
        return;
    }
    // A file that resolves but has no entry is still served, just without an ETag. The quotes
    // around the hash are part of the header's syntax.
    if (const DataFileEntry* entry = m_data.entry(path)) {
        response.headers.emplace_back("ETag", "\"" + entry->sha256 + "\"");
    }
    response.contentType = contentTypeFor(path);
    response.file = *file;
}

} // namespace tovrin
