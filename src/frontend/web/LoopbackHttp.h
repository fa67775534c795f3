#pragma once
// The web build's HTTP client for loopback addresses, where a browser or node
// cannot listen: requests to a play script's test server (`ScriptedServer`)
// are answered in-process, requests to any other loopback port fail as a
// refused connection would, and everything else goes to the inner client
// (the page's fetch), or fails when there is none. Answers are delivered by
// dispatch(), never inside start().

#include "platform/services/HttpClient.h"
#include "platform/services/HttpDeliveryQueue.h"

namespace tovrin {

class LoopbackHttp final : public HttpClient {
public:
    explicit LoopbackHttp(HttpClient* inner = nullptr)
        : m_inner(inner)
    { }

    [[nodiscard]] HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {}) override;
    void dispatch() override;
    std::size_t pending() const override;
    bool waitForResults(std::chrono::milliseconds timeout) override;
    void cancel(std::uint64_t id) override;

    // Whether `url` names a loopback host ("http://127.0.0.1:8080/…", localhost, [::1]).
    static bool isLoopback(const std::string& url);

private:
    HttpClient* m_inner = nullptr;
    HttpDeliveryQueue m_delivery;
};

} // namespace tovrin
