/*
 * Sorts requests by host: loopback ones are answered from a scripted server or refused, others go
 * to the inner client when there is one. Results made here are complete before start() returns but
 * wait in the delivery queue until dispatch(). The inner client keeps its own queue, so
 * dispatching, counting and waiting cover both.
 */
#include "frontend/web/LoopbackHttp.h"

#include "frontend/script/ScriptedServer.h"

namespace tovrin {

namespace {

// "http://host:port/path" → "/path" ("/" when there is none).
std::string pathOf(const std::string& url)
{
    auto scheme = url.find("://");
    auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

} // namespace

bool LoopbackHttp::isLoopback(const std::string& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return false;
    std::string rest = url.substr(scheme + 3);
    // The colon or slash after localhost keeps a longer name such as "localhosts" from matching; a
    // bare "localhost" is left to the comparison below.
    for (const char* host : { "127.", "localhost:", "localhost/", "[::1]" })
        if (rest.rfind(host, 0) == 0)
            return true;
    return rest == "localhost";
}

HttpRequestHandle LoopbackHttp::start(HttpRequest request, Completion done, Progress progress)
{
    // The request takes no id in this queue, and the handle returned is the inner client's own.
    if (!isLoopback(request.url) && m_inner)
        return m_inner->start(std::move(request), std::move(done), std::move(progress));
    std::uint64_t id = m_delivery.add(std::move(done), std::move(progress));
    HttpResult result;
    if (!isLoopback(request.url)) {
        result.outcome = HttpOutcome::NetworkFailure;
        result.error = "no network client";
    } else if (auto* server = ScriptedServer::find(request.url)) {
        auto reply = server->respond(
            request.method == HttpRequest::Method::Post ? "POST" : "GET", pathOf(request.url), request.body);
        // A maxBytes of 0 sets no limit here, and a reply of exactly maxBytes still counts as
        // answered.
        if (request.maxBytes > 0 && reply.body.size() > request.maxBytes) {
            result.outcome = HttpOutcome::TooLarge;
        } else {
            result.outcome = HttpOutcome::Answered;
            result.status = reply.status;
            result.body = std::move(reply.body);
        }
    } else {
        result.outcome = HttpOutcome::NetworkFailure;
        result.error = "connection refused";
    }
    m_delivery.finish(id, std::move(result));
    return HttpRequestHandle(this, id);
}

void LoopbackHttp::dispatch()
{
    m_delivery.dispatch();
    if (m_inner)
        m_inner->dispatch();
}

std::size_t LoopbackHttp::pending() const
{
    return m_delivery.pending() + (m_inner ? m_inner->pending() : 0);
}

bool LoopbackHttp::waitForResults(std::chrono::milliseconds timeout)
{
    // No time is spent waiting on this queue, since start() has already finished its results; the
    // whole timeout is left to the inner client.
    if (m_delivery.waitForResults(std::chrono::milliseconds(0)))
        return true;
    return m_inner ? m_inner->waitForResults(timeout) : false;
}

void LoopbackHttp::cancel(std::uint64_t id)
{
    m_delivery.remove(id);
}

} // namespace tovrin
