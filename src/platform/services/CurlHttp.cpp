/*
 * Sends blocking GET and POST requests over one curl handle that is kept between calls. post() and
 * get() both end in perform(), which sets the handle's options afresh, runs the transfer and turns
 * curl's outcome into an HttpResult. A mutex is held for the whole transfer, so a second caller
 * waits until the first has its result.
 */
#include "platform/services/CurlHttp.h"

#include <curl/curl.h>
#include <mutex>

namespace tovrin {

namespace {

// curl's global set-up must come before the first handle and run once per process, however many
// clients are made.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    // Any other count than the one received would make curl abort the transfer.
    return size * count;
}

int reportProgress(void* callback, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    const auto& progress = *static_cast<const Http::Progress*>(callback);
    progress(static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total));
    // A value other than 0 would abort the transfer. `total` is 0 while the length is unknown.
    return 0;
}

} // namespace

CurlHttp::CurlHttp(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout)
    : m_connectTimeout(connectTimeout)
    , m_totalTimeout(totalTimeout)
{
    initialiseCurlOnce();
    m_handle = curl_easy_init();
}

CurlHttp::~CurlHttp()
{
    curl_easy_cleanup(static_cast<CURL*>(m_handle));
}

HttpResult CurlHttp::post(const FormPost& form)
{
    std::string url = form.url();
    // Must live until perform() returns, as curl reads the body in place.
    std::string body = encodeFormBody(form);
    return perform(url, &body, nullptr);
}

HttpResult CurlHttp::get(const std::string& url, const Progress& progress)
{
    // An empty function becomes null, because calling it would throw.
    return perform(url, nullptr, progress ? &progress : nullptr);
}

HttpResult CurlHttp::perform(const std::string& url, const std::string* postBody, const Progress* progress)
{
    std::lock_guard lock(m_mutex);
    HttpResult result;
    CURL* curl = static_cast<CURL*>(m_handle);
    // A failed curl_easy_init in the constructor shows up here, as an error result.
    if (!curl) {
        result.error = "the HTTP client could not be initialised";
        return result;
    }
    if (url.empty()) {
        result.error = "no address given";
        return result;
    }
    // A reset keeps the connection cache, so the next request to the same server reuses its connection.
    curl_easy_reset(curl);
    // Zeroed so that the first character tells later whether curl wrote a message.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as the answer, with its own status.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_slist* headers = nullptr;
    if (postBody) {
        headers
            = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded; charset=UTF-8");
        // No "Expect: 100-continue" pause before larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
        // With the size given, curl does not look for a terminating zero.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (progress) {
        // Curl leaves progress calls off unless this is cleared.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progress);
    }

    CURLcode code = curl_easy_perform(curl);
    // Accepts the null list of a GET.
    curl_slist_free_all(headers);
    // The handle must not point at this call's locals once it returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

    if (code != CURLE_OK) {
        result.outcome
            = code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::TimedOut : HttpOutcome::NetworkFailure;
        result.error = std::string(curl_easy_strerror(code));
        if (errorText[0] != '\0') {
            result.error += ": ";
            result.error += errorText;
        }
        // Part of the body may have arrived before the failure; it is not passed on.
        result.body.clear();
        return result;
    }
    // Any HTTP status counts as answered, a 404 too; callers must look at `status`.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.outcome = HttpOutcome::Answered;
    if (progress) {
        curl_off_t received = 0;
        curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
        (*progress)(static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(received));
    }
    return result;
}

} // namespace tovrin
