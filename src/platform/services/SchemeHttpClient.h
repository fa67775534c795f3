#pragma once
// Hands each request to one of two clients by its address: https:// ones to
// `secure` (CurlHttpClient, which loads libcurl for the first of them), every
// other one to `plain` (BeastHttpClient, which answers a bad scheme with the
// failure). The game plays against its embedded server on plain HTTP, so it
// loads the TLS libraries only when it talks to a server over HTTPS.
//
// The handles `start` returns are the inner clients' own, so cancelling one
// goes straight to the client running it; cancel() here has nothing to do.

#include "platform/services/HttpClient.h"

namespace tovrin {

class SchemeHttpClient final : public HttpClient {
public:
    SchemeHttpClient(HttpClient& plain, HttpClient& secure)
        : m_plain(plain)
        , m_secure(secure)
    { }

    [[nodiscard]] HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {}) override;
    void dispatch() override;
    std::size_t pending() const override { return m_plain.pending() + m_secure.pending(); }
    bool waitForResults(std::chrono::milliseconds timeout) override;
    void cancel(std::uint64_t) override { }

    // Whether `url` goes to the secure client.
    static bool isSecure(const std::string& url);

private:
    HttpClient& m_plain;
    HttpClient& m_secure;
};

} // namespace tovrin
