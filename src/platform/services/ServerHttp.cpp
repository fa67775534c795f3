/*
 * Completes bare paths with the base address and wraps the completion to log unanswered requests,
 * leaving the transfer to the inner client.
 */
#include "platform/services/ServerHttp.h"

#include "platform/services/Log.h"

namespace tovrin {

void ServerHttp::setBaseAddress(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    m_base = std::move(base);
}

std::string ServerHttp::resolve(const std::string& address) const
{
    // Without a base address a bare path resolves to an empty string.
    if (!address.empty() && address.front() == '/')
        return m_base.empty() ? std::string() : m_base + address;
    return address;
}

HttpRequestHandle ServerHttp::start(HttpRequest request, Completion done, Progress progress)
{
    std::string given = request.url;
    // Resolved at the start, so a later change of base affects new requests only.
    request.url = resolve(given);
    // An empty address would tell the log's reader nothing, so the one given is shown instead.
    std::string shown = request.url.empty() ? given : request.url;
    const char* method = request.method == HttpRequest::Method::Post ? "POST" : "GET";
    Log* log = request.logFailure ? m_log : nullptr;
    // The log is reached through a pointer copied now: the client outlives every request it delivers.
    return m_inner.start(
        std::move(request),
        [log, method, shown, done = std::move(done)](HttpResult result) {
            // Must come before `done`, which receives the result by move.
            if (!result.answered() && log)
                log->warning(
                    std::string("http: ") + method + " " + shown + " got no answer: " + result.error);
            if (done)
                done(std::move(result));
        },
        std::move(progress));
}

} // namespace tovrin
