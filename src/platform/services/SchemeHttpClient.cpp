/*
 * Routes each request by its scheme and lets the two inner clients do the rest. dispatch() serves
 * the plain client first, and waiting covers both clients by taking turns.
 */
#include "platform/services/SchemeHttpClient.h"

#include <algorithm>
#include <cctype>

namespace tovrin {

bool SchemeHttpClient::isSecure(const std::string& url)
{
    constexpr std::string_view scheme = "https://";
    return url.size() >= scheme.size()
        && std::equal(scheme.begin(), scheme.end(), url.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

HttpRequestHandle SchemeHttpClient::start(HttpRequest request, Completion done, Progress progress)
{
    HttpClient& client = isSecure(request.url) ? m_secure : m_plain;
    return client.start(std::move(request), std::move(done), std::move(progress));
}

void SchemeHttpClient::dispatch()
{
    m_plain.dispatch();
    m_secure.dispatch();
}

bool SchemeHttpClient::waitForResults(std::chrono::milliseconds timeout)
{
    // With at most one client busy, the whole timeout can be spent in a single wait.
    if (m_secure.pending() == 0)
        return m_plain.waitForResults(timeout);
    if (m_plain.pending() == 0)
        return m_secure.waitForResults(timeout);
    // Requests out on both: look at each in turn, a few milliseconds at a time.
    using namespace std::chrono;
    auto until = steady_clock::now() + timeout;
    for (;;) {
        if (m_plain.waitForResults(milliseconds(0)))
            return true;
        auto left = duration_cast<milliseconds>(until - steady_clock::now());
        // With 12 ms left this waits 5, with 2 left it waits 2, and past the deadline 0.
        if (m_secure.waitForResults(std::clamp(left, milliseconds(0), milliseconds(5))))
            return true;
        // Tested after both looks, so a zero timeout still checks each client once.
        if (steady_clock::now() >= until)
            return false;
    }
}

} // namespace tovrin
