#pragma once
// The web build's HTTP client for loopback addresses, where a browser or node
// cannot listen: requests to a play script's test server (`ScriptedServer`)
// are answered in-process, requests to any other loopback port fail as a
// refused connection would, and everything else goes to the inner client
// (the page's fetch), or fails when there is none.

#include "platform/services/Http.h"

namespace tovrin {

class LoopbackHttp final : public Http {
public:
    explicit LoopbackHttp(Http* inner = nullptr)
        : m_inner(inner)
    { }

    HttpResult post(const FormPost& form) override;
    HttpResult get(const std::string& url, const Progress& progress = {}) override;

    // Whether `url` names a loopback host ("http://127.0.0.1:8080/…", localhost, [::1]).
    static bool isLoopback(const std::string& url);

private:
    HttpResult local(const std::string& method, const std::string& url, const std::string& body);

    Http* m_inner = nullptr;
};

} // namespace tovrin
