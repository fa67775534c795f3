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

HttpResult LoopbackHttp::post(const FormPost& form)
{
    std::string url = form.url();
    if (isLoopback(url) || !m_inner)
        return isLoopback(url) ? local("POST", url, encodeFormBody(form))
                               : HttpResult { HttpOutcome::NetworkFailure, 0, {}, "no network client" };
    return m_inner->post(form);
}

HttpResult LoopbackHttp::get(const std::string& url, const Progress& progress)
{
    if (isLoopback(url))
        return local("GET", url, {});
    if (!m_inner)
        return HttpResult { HttpOutcome::NetworkFailure, 0, {}, "no network client" };
    return m_inner->get(url, progress);
}

} // namespace tovrin
