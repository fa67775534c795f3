#pragma once
// The game's HTTP client: requests run off the frame thread and their results
// reach the game on it. `start` hands a request to the client and returns at
// once; the completion is called exactly once, later, from `dispatch()`, which
// the runtime calls once per frame before the scene's frame (beside the advert
// results). So a completion never runs inside `start`, always on the frame
// thread, in the frame order every other event has, and a caller may still
// change the screen after `start` and be sure the answer comes later.
//
// Destroying (or resetting) the returned handle cancels the request: its
// completion and progress are never called, so a behaviour that holds the
// handle of its request as a member can never be called back once destroyed.
// A result is delivered whatever the HTTP status; only a failure to get a
// complete answer (no connection, a bad address, a broken transfer, a
// time-out, an answer longer than the request's limit) is a failure.
//
// Implementations: CurlHttpClient (libcurl's multi interface on a worker
// thread), ServerHttp (resolves bare paths to the game's server and logs
// failures, over another client); a browser build provides one over fetch.
// HttpDeliveryQueue holds what every implementation needs for the delivery.

#include "platform/services/Http.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tovrin {

class HttpClient;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url; // http or https; any other scheme is a failure
    // A POST's body, sent as application/x-www-form-urlencoded; charset=UTF-8.
    std::string body;
    // The longest answer body accepted; a longer one (announced or sent) ends
    // the request as TooLarge. 0: the client's own limit.
    std::uint64_t maxBytes = 0;
    // Whether a client that logs failed requests (ServerHttp) logs this one's.
    // The log upload turns it off, so a failed upload never feeds the upload.
    bool logFailure = true;

    static HttpRequest get(std::string url, std::uint64_t maxBytes = 0);
    // A POST of the form's fields (URL-encoded) to its "URL".
    static HttpRequest post(const FormPost& form, std::uint64_t maxBytes = 0);
};

// Cancels its request when destroyed or reset. Movable, not copyable.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    HttpRequestHandle(HttpClient* client, std::uint64_t id)
        : m_client(client)
        , m_id(id)
    { }
    HttpRequestHandle(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    ~HttpRequestHandle() { reset(); }
    // Cancels the request unless it has been delivered.
    void reset();
    // Forgets the request without cancelling it (its completion still comes).
    void release() { m_client = nullptr; }
    // True from `start` until reset; stays true after the delivery.
    bool active() const { return m_client != nullptr; }
    std::uint64_t id() const { return m_id; }

private:
    HttpClient* m_client = nullptr;
    std::uint64_t m_id = 0;
};

class HttpClient {
public:
    using Completion = std::function<void(HttpResult)>;
    // Bytes of the body received so far and its announced total (0 while unknown).
    using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

    virtual ~HttpClient() = default;

    // Starts the request. `done` gets its result from a later dispatch();
    // `progress`, when given, is called from dispatch() while the body arrives.
    [[nodiscard]] virtual HttpRequestHandle start(
        HttpRequest request, Completion done, Progress progress = {})
        = 0;
    // Delivers the results and progress that have arrived; frame thread only.
    virtual void dispatch() = 0;
    // Requests started and not yet delivered or cancelled.
    virtual std::size_t pending() const = 0;
    // Blocks up to `timeout` until a result is ready for dispatch(); true when
    // one is. Headless runs use it to let real time pass while a request is
    // out; a client that cannot block (a browser's) returns false at once.
    virtual bool waitForResults(std::chrono::milliseconds timeout) = 0;
    // Cancels a request started by this client: nothing of it is delivered
    // any more. Called by HttpRequestHandle; unknown ids are ignored.
    virtual void cancel(std::uint64_t id) = 0;

    // Shorthands for `start`.
    [[nodiscard]] HttpRequestHandle get(std::string url, Completion done, Progress progress = {});
    [[nodiscard]] HttpRequestHandle post(const FormPost& form, Completion done);
};

} // namespace tovrin
