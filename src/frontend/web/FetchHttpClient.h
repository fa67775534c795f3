#pragma once
// The browser's HTTP client: each request is handed to the page, which runs
// it with fetch (same origin, the time-out and the byte limit applied there)
// and reports the answer through finish(); answers are delivered by
// dispatch() on the frame thread, as with every client. The page side is two
// functions given at construction, so the rules here are tested without a
// browser.

#include "platform/services/HttpClient.h"
#include "platform/services/HttpDeliveryQueue.h"

#include <functional>
#include <map>

namespace tovrin {

class FetchHttpClient final : public HttpClient {
public:
    // Starts the page's fetch for request `id` (limit: the request's maxBytes,
    // or the client's own when 0).
    using Launch = std::function<void(std::uint64_t id, const HttpRequest& request, std::uint64_t limit)>;
    using Abort = std::function<void(std::uint64_t id)>;
    static constexpr std::uint64_t kDefaultLimit = 64ull << 20;

    FetchHttpClient(Launch launch, Abort abort);

    [[nodiscard]] HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {}) override;
    void dispatch() override { m_delivery.dispatch(); }
    std::size_t pending() const override { return m_delivery.pending(); }
    // A browser cannot block for an answer.
    bool waitForResults(std::chrono::milliseconds) override { return false; }
    void cancel(std::uint64_t id) override;

    // The page's report. `status` > 0: an answer with that HTTP status and
    // body; 0: no answer (`error` says why); -1: timed out; -2: the answer
    // was longer than the limit.
    void finish(std::uint64_t id, int status, std::string body, std::string error);
    void progress(std::uint64_t id, std::uint64_t received, std::uint64_t total)
    {
        m_delivery.progress(id, received, total);
    }

private:
    Launch m_launch;
    Abort m_abort;
    HttpDeliveryQueue m_delivery;
    std::map<std::uint64_t, std::uint64_t> m_limits; // of the requests in flight
};

} // namespace tovrin
