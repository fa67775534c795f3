#pragma once
// HttpClient for plain http:// addresses over Boost.Beast, run by one worker
// thread's event loop: the game's requests to its embedded server (and to any
// server on plain HTTP) go through it, so a start that never talks HTTPS
// never loads libcurl and the TLS, Kerberos and LDAP libraries under it
// (SchemeHttpClient hands https:// addresses to CurlHttpClient). It keeps the
// same promises as CurlHttpClient: kept-alive connections are reused between
// requests to the same server (a request on one the server has closed
// meanwhile is sent again on a new one, once, if nothing of an answer came);
// redirects are not followed; each request is bounded by the connect
// time-out (the connection set-up) and the total time-out (the whole
// request, name look-up included, however slowly the answer trickles in), and its answer by the
// request's byte limit or else the client's own: an answer that announces
// more, or sends more, ends as TooLarge at once.

#include "platform/services/HttpClient.h"

#include <chrono>
#include <memory>

namespace tovrin {

class BeastHttpClient final : public HttpClient {
public:
    static constexpr std::uint64_t kDefaultMaxAnswerBytes = 1 << 20;

    BeastHttpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout,
        std::uint64_t maxAnswerBytes = kDefaultMaxAnswerBytes);
    // Stops the worker; requests still out are abandoned and never delivered.
    ~BeastHttpClient() override;
    BeastHttpClient(const BeastHttpClient&) = delete;
    BeastHttpClient& operator=(const BeastHttpClient&) = delete;

    [[nodiscard]] HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {}) override;
    void dispatch() override;
    std::size_t pending() const override;
    bool waitForResults(std::chrono::milliseconds timeout) override;
    void cancel(std::uint64_t id) override;

    // Requests the worker is running now (tests watch it return to 0).
    std::size_t running() const;

    struct Impl; // the event loop, the transfers and the kept-alive connections

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace tovrin
