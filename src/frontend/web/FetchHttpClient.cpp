/*
 * Passes each http or https request to the page and turns the page's later report into a result
 * queued for dispatch(). The limits map doubles as the record of requests in flight: start()
 * enters an id, and cancel() or finish() takes it out, whichever comes first, so a later report
 * for that id is dropped.
 */
#include "frontend/web/FetchHttpClient.h"

namespace tovrin {

FetchHttpClient::FetchHttpClient(Launch launch, Abort abort)
    : m_launch(std::move(launch))
    , m_abort(std::move(abort))
{ }

HttpRequestHandle FetchHttpClient::start(HttpRequest request, Completion done, Progress progress)
{
    std::uint64_t id = m_delivery.add(std::move(done), std::move(progress));
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) {
        // The failure is queued like an ordinary answer. The id never enters m_limits, so
        // cancelling it does not call m_abort.
        m_delivery.finish(
            id, { HttpOutcome::NetworkFailure, 0, {}, "not an http or https address: " + request.url });
        return HttpRequestHandle(this, id);
    }
    std::uint64_t limit = request.maxBytes > 0 ? request.maxBytes : kDefaultLimit;
    // Entered before the launch, so a report made from inside m_launch already finds its id.
    m_limits[id] = limit;
    m_launch(id, request, limit);
    return HttpRequestHandle(this, id);
}

void FetchHttpClient::cancel(std::uint64_t id)
{
    if (m_limits.erase(id) > 0 && m_abort)
        m_abort(id);
    m_delivery.remove(id);
}

void FetchHttpClient::finish(std::uint64_t id, int status, std::string body, std::string error)
{
    auto it = m_limits.find(id);
    if (it == m_limits.end())
        return; // cancelled, or reported twice
    std::uint64_t limit = it->second;
    m_limits.erase(it);
    HttpResult result;
    // The size is checked here as well: with a limit of 100, a body of 101 bytes becomes TooLarge,
    // while one of exactly 100 is answered.
    if (status > 0 && body.size() > limit)
        status = -2;
    if (status > 0) {
        result.outcome = HttpOutcome::Answered;
        result.status = status;
        result.body = std::move(body);
    } else if (status == -1) {
        result.outcome = HttpOutcome::TimedOut;
        result.error = error.empty() ? "timed out" : error;
    } else if (status == -2) {
        result.outcome = HttpOutcome::TooLarge;
        result.error = "the answer is longer than " + std::to_string(limit) + " bytes";
    } else {
        result.outcome = HttpOutcome::NetworkFailure;
        result.error = error.empty() ? "no answer" : error;
    }
    m_delivery.finish(id, std::move(result));
}

} // namespace tovrin
