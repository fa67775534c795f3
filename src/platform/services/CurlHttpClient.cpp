#include "platform/services/CurlHttpClient.h"

#include <algorithm>
#include <curl/curl.h>
#include <mutex>
#include <set>

namespace tovrin {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// One request as the worker runs it.
struct CurlHttpClient::Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    std::uint64_t limit = 0;
    bool wantsProgress = false;
    HttpDeliveryQueue* delivery = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    std::uint64_t reportedReceived = ~std::uint64_t(0);
    std::uint64_t reportedTotal = ~std::uint64_t(0);
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

using Transfer = CurlHttpClient::Transfer;

size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    auto& transfer = *static_cast<Transfer*>(target);
    size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int reportProgress(void* target, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(target);
    auto r = static_cast<std::uint64_t>(std::max<curl_off_t>(received, 0));
    auto t = static_cast<std::uint64_t>(std::max<curl_off_t>(total, 0));
    if (r != transfer.reportedReceived || t != transfer.reportedTotal) {
        transfer.reportedReceived = r;
        transfer.reportedTotal = t;
        transfer.delivery->progress(transfer.id, r, t);
    }
    return 0;
}

} // namespace

CurlHttpClient::CurlHttpClient(std::chrono::milliseconds connectTimeout,
    std::chrono::milliseconds totalTimeout, std::uint64_t maxAnswerBytes)
    : m_connectTimeout(connectTimeout)
    , m_totalTimeout(totalTimeout)
    , m_maxAnswerBytes(maxAnswerBytes)
{
    initialiseCurlOnce();
    m_multi = curl_multi_init();
    if (m_multi)
        m_worker = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    if (m_worker.joinable())
        m_worker.join();
    m_delivery.clear();
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

HttpRequestHandle CurlHttpClient::start(HttpRequest request, Completion done, Progress progress)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->wantsProgress = static_cast<bool>(progress);
    transfer->id = m_delivery.add(std::move(done), std::move(progress));
    transfer->request = std::move(request);
    transfer->limit = transfer->request.maxBytes > 0 ? transfer->request.maxBytes : m_maxAnswerBytes;
    transfer->delivery = &m_delivery;
    std::uint64_t id = transfer->id;
    if (!m_multi) {
        HttpResult failed;
        failed.error = "the HTTP client could not be initialised";
        m_delivery.finish(id, std::move(failed));
        return HttpRequestHandle(this, id);
    }
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return HttpRequestHandle(this, id);
}

void CurlHttpClient::cancel(std::uint64_t id)
{
    m_delivery.remove(id);
    if (!m_multi)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled.push_back(id);
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void CurlHttpClient::dispatch()
{
    m_delivery.dispatch();
}

std::size_t CurlHttpClient::pending() const
{
    return m_delivery.pending();
}

bool CurlHttpClient::waitForResults(std::chrono::milliseconds timeout)
{
    return m_delivery.waitForResults(timeout);
}

HttpResult CurlHttpClient::fetch(HttpRequest request, Progress progress)
{
    bool done = false;
    HttpResult out;
    auto handle = start(
        std::move(request),
        [&](HttpResult result) {
            out = std::move(result);
            done = true;
        },
        std::move(progress));
    while (!done) {
        waitForResults(std::chrono::milliseconds(50));
        dispatch();
    }
    return out;
}

void CurlHttpClient::begin(std::unique_ptr<Transfer> transfer)
{
    const HttpRequest& request = transfer->request;
    HttpResult failed;
    if (request.url.empty()) {
        failed.error = "no address given";
        m_delivery.finish(transfer->id, std::move(failed));
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        failed.error = "the HTTP client could not be initialised";
        m_delivery.finish(transfer->id, std::move(failed));
        return;
    }
    transfer->easy = curl;
    curl_easy_setopt(curl, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_totalTimeout.count()));
    // An announced length over the limit fails before any of the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->limit));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer.get());
    if (request.method == HttpRequest::Method::Post) {
        transfer->headers = curl_slist_append(
            transfer->headers, "Content-Type: application/x-www-form-urlencoded; charset=UTF-8");
        // No "Expect: 100-continue" pause before larger bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer->headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (transfer->wantsProgress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer.get());
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), curl) != CURLM_OK) {
        failed.error = "the request could not be started";
        m_delivery.finish(transfer->id, std::move(failed));
        return;
    }
    m_transfers.push_back(std::move(transfer));
}

void CurlHttpClient::complete(Transfer& transfer, int status)
{
    auto code = static_cast<CURLcode>(status);
    HttpResult result;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = HttpOutcome::TooLarge;
        result.error = "the answer is longer than " + std::to_string(transfer.limit) + " bytes";
    } else if (code != CURLE_OK) {
        result.outcome
            = code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::TimedOut : HttpOutcome::NetworkFailure;
        result.error = curl_easy_strerror(code);
        if (transfer.errorText[0] != '\0') {
            result.error += ": ";
            result.error += transfer.errorText;
        }
    } else {
        result.outcome = HttpOutcome::Answered;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.body = std::move(transfer.body);
        if (transfer.wantsProgress)
            m_delivery.progress(transfer.id, result.body.size(), result.body.size());
    }
    transfer.body = std::string();
    m_delivery.finish(transfer.id, std::move(result));
}

void CurlHttpClient::run()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    auto drop = [&](std::vector<std::unique_ptr<Transfer>>::iterator at) {
        curl_multi_remove_handle(multi, (*at)->easy);
        m_transfers.erase(at);
    };
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                break;
            incoming.swap(m_incoming);
            cancelled.swap(m_cancelled);
        }
        std::set<std::uint64_t> gone(cancelled.begin(), cancelled.end());
        for (auto at = m_transfers.begin(); at != m_transfers.end();) {
            if (gone.count((*at)->id)) {
                curl_multi_remove_handle(multi, (*at)->easy);
                at = m_transfers.erase(at);
            } else {
                ++at;
            }
        }
        for (auto& transfer : incoming)
            if (!gone.count(transfer->id))
                begin(std::move(transfer));

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto at = std::find_if(
                m_transfers.begin(), m_transfers.end(), [easy](const auto& t) { return t->easy == easy; });
            if (at == m_transfers.end())
                continue;
            complete(**at, code);
            drop(at);
        }
        m_running = m_transfers.size();
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& transfer : m_transfers)
        curl_multi_remove_handle(multi, transfer->easy);
    m_transfers.clear();
    m_running = 0;
}

} // namespace tovrin
