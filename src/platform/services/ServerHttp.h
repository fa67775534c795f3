#pragma once
// The HttpClient the game talks to its server through. Requests whose address
// is a bare path ("/viverivu/verCheck.php") go to the server's base address,
// which the application sets once it knows it (the embedded server's loopback
// port, the configured server) and a play script may change while the game
// runs; full addresses pass through unchanged. Requests that get no answer are
// written to the log with the address and what failed, when their result is
// delivered (on the frame thread, before the requester hears of it).

#include "platform/services/HttpClient.h"

#include <string>

namespace tovrin {

class Log;

class ServerHttp final : public HttpClient {
public:
    ServerHttp(HttpClient& inner, Log* log)
        : m_inner(inner)
        , m_log(log)
    { }

    // "http://127.0.0.1:8080" or "https://example.org/game" (a trailing "/" is dropped).
    void setBaseAddress(std::string base);
    const std::string& baseAddress() const { return m_base; }
    // The full address of a bare path; other addresses unchanged.
    std::string resolve(const std::string& address) const;

    [[nodiscard]] HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {}) override;
    void dispatch() override { m_inner.dispatch(); }
    std::size_t pending() const override { return m_inner.pending(); }
    bool waitForResults(std::chrono::milliseconds timeout) override
    {
        return m_inner.waitForResults(timeout);
    }
    // Handles of started requests belong to the inner client, which cancels them.
    void cancel(std::uint64_t id) override { m_inner.cancel(id); }

private:
    HttpClient& m_inner;
    Log* m_log = nullptr;
    std::string m_base;
};

} // namespace tovrin
