#pragma once
// Blocking HTTP for tools and tests: each call starts a request on a
// CurlHttpClient of its own and waits for the answer, so requests to the same
// server share a kept-alive connection. The game never uses it: its frame
// thread talks to the server through an HttpClient and never waits.

#include "platform/services/CurlHttpClient.h"

#include <chrono>

namespace tovrin {

class CurlHttp {
public:
    static constexpr std::uint64_t kDefaultMaxAnswerBytes = 64u << 20;

    // `connectTimeout` bounds the connection set-up, `totalTimeout` the whole request.
    CurlHttp(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout,
        std::uint64_t maxAnswerBytes = kDefaultMaxAnswerBytes)
        : m_client(connectTimeout, totalTimeout, maxAnswerBytes)
    { }

    // Posts the form, URL-encoded as UTF-8, to its "URL".
    HttpResult post(const FormPost& form) { return m_client.fetch(HttpRequest::post(form)); }
    // Fetches `url`; `progress` is called as the body arrives.
    HttpResult get(const std::string& url, const HttpClient::Progress& progress = {})
    {
        return m_client.fetch(HttpRequest::get(url), progress);
    }

private:
    CurlHttpClient m_client;
};

} // namespace tovrin
