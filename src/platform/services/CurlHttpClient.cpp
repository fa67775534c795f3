/*
 * Runs HTTP requests on one worker thread and returns their answers through a delivery queue. A
 * request goes into m_incoming under m_mutex; the worker swaps it out, gives it an easy handle in
 * begin(), drives it through the multi interface and turns its end into an HttpResult in
 * complete(), which dispatch() later delivers on the caller's thread. Cancelled ids are handed
 * over under the same lock. m_transfers belongs to the worker, which empties it before it ends, so
 * the destructor joins the thread before it frees the multi handle. Without a multi handle,
 * failAll() replaces the main loop.
 */
#include "platform/services/CurlHttpClient.h"

#include "platform/services/CurlLibrary.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace tovrin {

// One request as the worker runs it.
struct CurlHttpClient::Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    std::uint64_t limit = 0;
    bool wantsProgress = false;
    HttpDeliveryQueue* delivery = nullptr;
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    // Starts at a value no transfer reports, so the first progress call gets through even when it
    // says 0 of 0.
    std::uint64_t reportedReceived = ~std::uint64_t(0);
    std::uint64_t reportedTotal = ~std::uint64_t(0);
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The easy handle goes first, as it still refers to the header list and to errorText.
        if (easy)
            curl->easyCleanup(easy);
        if (headers)
            curl->slistFreeAll(headers);
    }
};

namespace {

using Transfer = CurlHttpClient::Transfer;

// Gathers the body chunk by chunk and refuses the chunk that would pass the limit. With a limit of
// 1000 and 900 bytes held, 100 more are taken, but 101 end the transfer.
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

// libcurl calls this often, also when nothing has moved, so only a changed pair of numbers is
// queued. Returning anything but 0 would abort the transfer.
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
{ }

CurlHttpClient::~CurlHttpClient()
{
    {
        // m_stop changes under the lock, so the worker cannot miss it between testing its wait
        // condition and going to sleep in failAll().
        std::lock_guard lock(m_mutex);
        m_stop = true;
        wakeWorker();
    }
    if (m_worker.joinable())
        m_worker.join();
    // Only after the join, when the worker can no longer add results.
    m_delivery.clear();
    if (m_multi)
        m_curl->multiCleanup(static_cast<CURLM*>(m_multi));
}

void CurlHttpClient::wakeWorker()
{
    // Before the worker has its multi handle it has not yet looked at what is
    // handed over, so it needs no waking.
    if (m_multi)
        m_curl->multiWakeup(static_cast<CURLM*>(m_multi));
    else
        m_wake.notify_all();
}

HttpRequestHandle CurlHttpClient::start(HttpRequest request, Completion done, Progress progress)
{
    auto transfer = std::make_unique<Transfer>();
    // Read before `progress` is moved into the queue, which would leave it unspecified.
    transfer->wantsProgress = static_cast<bool>(progress);
    // Registered before the worker can see the transfer, so a result finds its entry however fast
    // it comes.
    transfer->id = m_delivery.add(std::move(done), std::move(progress));
    transfer->request = std::move(request);
    transfer->limit = transfer->request.maxBytes > 0 ? transfer->request.maxBytes : m_maxAnswerBytes;
    transfer->delivery = &m_delivery;
    std::uint64_t id = transfer->id;
    std::lock_guard lock(m_mutex);
    m_incoming.push_back(std::move(transfer));
    // The worker (and libcurl with it) starts with the first request.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
    wakeWorker();
    return HttpRequestHandle(this, id);
}

void CurlHttpClient::cancel(std::uint64_t id)
{
    // The delivery is withdrawn first; stopping the transfer itself may wait until the worker's
    // next round.
    m_delivery.remove(id);
    std::lock_guard lock(m_mutex);
    if (!m_worker.joinable())
        return;
    m_cancelled.push_back(id);
    wakeWorker();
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

// The completion writes to locals by reference, which holds because the loop leaves only once it
// has run. It runs inside dispatch() on this same thread, so `done` needs no lock.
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
    // Refers to the Transfer on the heap, so it and the pointers given to libcurl below stay valid
    // when the unique_ptr moves into m_transfers.
    const HttpRequest& request = transfer->request;
    HttpResult failed;
    if (request.url.empty()) {
        failed.error = "no address given";
        m_delivery.finish(transfer->id, std::move(failed));
        return;
    }
    CURL* curl = m_curl->easyInit();
    if (!curl) {
        failed.error = "the HTTP client could not be initialised";
        m_delivery.finish(transfer->id, std::move(failed));
        return;
    }
    transfer->curl = m_curl;
    transfer->easy = curl;
    // easySetopt is variadic and converts nothing: each value must already have the type its
    // option expects, hence 1L rather than 1 and the casts to long and curl_off_t.
    auto setopt = [&](CURLoption option, auto value) { m_curl->easySetopt(curl, option, value); };
    setopt(CURLOPT_PRIVATE, transfer.get());
    setopt(CURLOPT_ERRORBUFFER, transfer->errorText);
    setopt(CURLOPT_URL, request.url.c_str());
    setopt(CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is therefore an ordinary answer: a 302 arrives as Answered with status 302.
    setopt(CURLOPT_FOLLOWLOCATION, 0L);
    setopt(CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    setopt(CURLOPT_NOSIGNAL, 1L);
    setopt(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    setopt(CURLOPT_TIMEOUT_MS, static_cast<long>(m_totalTimeout.count()));
    // An announced length over the limit fails before any of the body is read.
    setopt(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->limit));
    setopt(CURLOPT_WRITEFUNCTION, collectBody);
    setopt(CURLOPT_WRITEDATA, transfer.get());
    if (request.method == HttpRequest::Method::Post) {
        transfer->headers = m_curl->slistAppend(
            transfer->headers, "Content-Type: application/x-www-form-urlencoded; charset=UTF-8");
        // No "Expect: 100-continue" pause before larger bodies.
        transfer->headers = m_curl->slistAppend(transfer->headers, "Expect:");
        setopt(CURLOPT_HTTPHEADER, transfer->headers);
        setopt(CURLOPT_POST, 1L);
        // libcurl does not copy this data; request.body has to live, unchanged, as long as the
        // transfer.
        setopt(CURLOPT_POSTFIELDS, request.body.data());
        setopt(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        setopt(CURLOPT_HTTPGET, 1L);
    }
    if (transfer->wantsProgress) {
        setopt(CURLOPT_NOPROGRESS, 0L);
        setopt(CURLOPT_XFERINFOFUNCTION, reportProgress);
        setopt(CURLOPT_XFERINFODATA, transfer.get());
    }
    // On failure the transfer never reaches m_transfers, and its destructor frees the easy handle
    // on return.
    if (m_curl->multiAddHandle(static_cast<CURLM*>(m_multi), curl) != CURLM_OK) {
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
    // Tested before the code, because a chunk refused by collectBody() ends with a plain write
    // error that would otherwise pass for a network failure.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = HttpOutcome::TooLarge;
        result.error = "the answer is longer than " + std::to_string(transfer.limit) + " bytes";
    } else if (code != CURLE_OK) {
        result.outcome
            = code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::TimedOut : HttpOutcome::NetworkFailure;
        result.error = m_curl->easyStrerror(code);
        if (transfer.errorText[0] != '\0') {
            result.error += ": ";
            result.error += transfer.errorText;
        }
    } else {
        result.outcome = HttpOutcome::Answered;
        m_curl->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
        result.body = std::move(transfer.body);
        // Closes the progress with equal numbers, such as 5000 of 5000, even when the server
        // announced no length.
        if (transfer.wantsProgress)
            m_delivery.progress(transfer.id, result.body.size(), result.body.size());
    }
    transfer.body = std::string();
    m_delivery.finish(transfer.id, std::move(result));
}

// Fails every request handed over until the client stops: libcurl could not be loaded.
void CurlHttpClient::failAll(const std::string& why)
{
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_incoming.empty(); });
            if (m_stop)
                return;
            incoming.swap(m_incoming);
            // Nothing runs here that could be stopped, so the ids are dropped rather than piling
            // up.
            m_cancelled.clear();
        }
        // Outside the lock, so start() and cancel() are not held up meanwhile.
        for (auto& transfer : incoming) {
            HttpResult failed;
            failed.error = why;
            m_delivery.finish(transfer->id, std::move(failed));
        }
    }
}

void CurlHttpClient::run()
{
    std::string problem;
    const CurlLibrary* curl = CurlLibrary::load(problem);
    CURLM* multi = curl ? curl->multiInit() : nullptr;
    if (curl && !multi)
        problem = "the HTTP client could not be initialised (curl_multi_init)";
    {
        // Loading ran without the lock, so start() never waited for it; the pointers are published
        // under it because wakeWorker() reads m_multi there.
        std::lock_guard lock(m_mutex);
        m_curl = curl;
        m_multi = multi;
    }
    if (!multi) {
        failAll(problem);
        return;
    }
    // Removal from the multi handle comes first, since erasing the transfer cleans up its easy
    // handle.
    auto drop = [&](std::vector<std::unique_ptr<Transfer>>::iterator at) {
        curl->multiRemoveHandle(multi, (*at)->easy);
        m_transfers.erase(at);
    };
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                break;
            // Both lists are taken under one lock, so a request started and cancelled before this
            // round shows up in both and is never begun.
            incoming.swap(m_incoming);
            cancelled.swap(m_cancelled);
        }
        std::set<std::uint64_t> gone(cancelled.begin(), cancelled.end());
        for (auto at = m_transfers.begin(); at != m_transfers.end();) {
            if (gone.count((*at)->id)) {
                curl->multiRemoveHandle(multi, (*at)->easy);
                at = m_transfers.erase(at);
            } else {
                ++at;
            }
        }
        for (auto& transfer : incoming)
            if (!gone.count(transfer->id))
                begin(std::move(transfer));

        int stillRunning = 0;
        curl->multiPerform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl->multiInfoRead(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Copied out now, because the message does not outlive the removal of its handle in
            // drop().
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
        // Sleeps until there is network activity, a time-out is due or a second has passed. A
        // wake-up sent just before the call is not lost: it makes the poll return at once.
        curl->multiPoll(multi, nullptr, 0, 1000, nullptr);
    }
    // These are abandoned without a result.
    for (auto& transfer : m_transfers)
        curl->multiRemoveHandle(multi, transfer->easy);
    m_transfers.clear();
    m_running = 0;
}

} // namespace tovrin
