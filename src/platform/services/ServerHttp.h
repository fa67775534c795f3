#pragma once
// The Http the game talks to its server through. Requests whose address is a
// bare path ("/viverivu/verCheck.php") go to the server's base address, which
// the application sets once it knows it (the embedded server's loopback port,
// the configured server) and a play script may change while the game runs;
// full addresses pass through unchanged. Requests that get no answer are
// written to the log with the address and what failed.

#include "platform/services/Http.h"

#include <string>

namespace tovrin {

class Log;

class ServerHttp final : public Http {
public:
    ServerHttp(Http& inner, Log* log)
        : m_inner(inner)
        , m_log(log)
    { }

    // "http://127.0.0.1:8080" or "https://example.org/game" (a trailing "/" is dropped).
    void setBaseAddress(std::string base);
    const std::string& baseAddress() const { return m_base; }
    // The full address of a bare path; other addresses unchanged.
    std::string resolve(const std::string& address) const;

    HttpResult post(const FormPost& form) override;
    HttpResult get(const std::string& url, const Progress& progress = {}) override;

private:
    void reportFailure(const char* method, const std::string& url, const HttpResult& result);

    Http& m_inner;
    Log* m_log = nullptr;
    std::string m_base;
};

} // namespace tovrin
