#pragma once
// Http over libcurl. One easy handle is kept and reused, so posts to the same
// server share a kept-alive connection (the log upload posts once per message).
// Calls are serialised by a mutex. TLS peers are verified; only http and https
// addresses are accepted and redirects are not followed.

#include "platform/services/Http.h"

#include <chrono>
#include <mutex>

namespace tovrin {

class CurlHttp final : public Http {
public:
    // `connectTimeout` bounds the connection set-up, `totalTimeout` the whole request.
    CurlHttp(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpResult post(const FormPost& form) override;
    HttpResult get(const std::string& url, const Progress& progress = {}) override;

private:
    HttpResult perform(const std::string& url, const std::string* postBody, const Progress* progress);

    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_totalTimeout;
    std::mutex m_mutex;
    void* m_handle = nullptr; // CURL*, kept out of this header
};

} // namespace tovrin
