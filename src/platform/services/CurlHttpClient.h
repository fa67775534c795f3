#pragma once
// HttpClient over libcurl's multi interface, run by one worker thread: the
// frame thread only hands requests over and takes results in dispatch(), so
// no frame ever waits for the network. The worker starts with the first
// request and loads libcurl then (CurlLibrary), so a client that is never
// used costs nothing; without libcurl every request fails, saying why. Kept-alive connections are reused
// between requests to the same server. TLS peers are verified; only http and
// https addresses are accepted and redirects are not followed.
//
// Each request is bounded by the connect time-out (connection set-up) and the
// total time-out (the whole request, however slowly the answer trickles in),
// and its answer by the request's byte limit or else the client's own: an
// answer that announces more, or sends more, ends as TooLarge at once, so a
// hostile server cannot make the game hold more than the limit.

#include "platform/services/HttpClient.h"
#include "platform/services/HttpDeliveryQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tovrin {

struct CurlLibrary;

class CurlHttpClient final : public HttpClient {
public:
    static constexpr std::uint64_t kDefaultMaxAnswerBytes = 1 << 20;

    CurlHttpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout,
        std::uint64_t maxAnswerBytes = kDefaultMaxAnswerBytes);
    // Stops the worker; requests still out are abandoned and never delivered.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    [[nodiscard]] HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {}) override;
    void dispatch() override;
    std::size_t pending() const override;
    bool waitForResults(std::chrono::milliseconds timeout) override;
    void cancel(std::uint64_t id) override;

    // Starts one request and waits for its result, delivering whatever else is
    // due meanwhile. For tools and tests only; the game never waits.
    HttpResult fetch(HttpRequest request, Progress progress = {});

    // Requests the worker is running now (tests watch it return to 0).
    std::size_t running() const { return m_running.load(); }

    struct Transfer; // one request as the worker runs it

private:
    void run();
    void failAll(const std::string& why);
    // Wakes the worker to look at what is handed over; with m_mutex held.
    void wakeWorker();
    void begin(std::unique_ptr<Transfer> transfer);
    void complete(Transfer& transfer, int code);

    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_totalTimeout;
    std::uint64_t m_maxAnswerBytes;
    HttpDeliveryQueue m_delivery;

    // Handed from the frame thread to the worker.
    std::mutex m_mutex;
    std::condition_variable m_wake; // while the worker has no libcurl
    std::deque<std::unique_ptr<Transfer>> m_incoming;
    std::vector<std::uint64_t> m_cancelled;
    bool m_stop = false;

    // Set by the worker once it has loaded libcurl (under m_mutex), then its own.
    const CurlLibrary* m_curl = nullptr;
    void* m_multi = nullptr; // CURLM*, kept out of this header
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    std::atomic<std::size_t> m_running { 0 };
    std::thread m_worker;
};

} // namespace tovrin
