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
    for (const char* host : { "127.", "localhost:", "localhost/", "[::1]" })
        if (rest.rfind(host, 0) == 0)
            return true;
    return rest == "localhost";
}

HttpResult LoopbackHttp::local(const std::string& method, const std::string& url, const std::string& body)
{
    HttpResult result;
    if (auto* server = ScriptedServer::find(url)) {
        auto reply = server->respond(method, pathOf(url), body);
        result.outcome = HttpOutcome::Answered;
        result.status = reply.status;
        result.body = reply.body;
        return result;
    }
    result.outcome = HttpOutcome::NetworkFailure;
    result.error = "connection refused";
    return result;
}

HttpRequestHandle LoopbackHttp::start(HttpRequest request, Completion done, Progress progress)
{
    if (!isLoopback(request.url) && m_inner)
        return m_inner->start(std::move(request), std::move(done), std::move(progress));
    std::uint64_t id = m_local.add(std::move(done), {});
    if (!isLoopback(request.url)) {
        m_local.finish(id, HttpResult { HttpOutcome::NetworkFailure, 0, {}, "no network client" });
    } else {
        const char* method = request.method == HttpRequest::Method::Post ? "POST" : "GET";
        HttpResult result = local(method, request.url, request.body);
        std::uint64_t limit = request.maxBytes > 0 ? request.maxBytes : (1u << 20);
        if (result.answered() && result.body.size() > limit)
            result = HttpResult { HttpOutcome::TooLarge, 0, {}, "the answer is longer than its limit" };
        m_local.finish(id, std::move(result));
    }
    return HttpRequestHandle(this, id);
}

void LoopbackHttp::dispatch()
{
    m_local.dispatch();
    if (m_inner)
        m_inner->dispatch();
}

std::size_t LoopbackHttp::pending() const
{
    return m_local.pending() + (m_inner ? m_inner->pending() : 0);
}

bool LoopbackHttp::waitForResults(std::chrono::milliseconds timeout)
{
    if (m_local.waitForResults(std::chrono::milliseconds(0)))
        return true;
    return m_inner && m_inner->waitForResults(timeout);
}

} // namespace tovrin
