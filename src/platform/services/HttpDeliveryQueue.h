#pragma once
// The delivery side of an HttpClient: the completions and progress callbacks
// of the requests in flight, and the results that have arrived for them.
// Results and progress may be handed in from any thread (a worker, a browser
// callback); they are delivered by dispatch() on the frame thread, in the
// order they arrived. A removed (cancelled) request is never delivered, also
// when its result is already waiting. A callback may start and cancel
// requests, including the one being delivered.

#include "platform/services/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace tovrin {

class HttpDeliveryQueue {
public:
    // Frame thread: registers a request and returns its id (never 0).
    std::uint64_t add(HttpClient::Completion done, HttpClient::Progress progress);
    // Frame thread: forgets the request; nothing of it is delivered.
    void remove(std::uint64_t id);
    // Any thread: the request's result, delivered by the next dispatch().
    void finish(std::uint64_t id, HttpResult result);
    // Any thread: the latest byte counts; only the last before a dispatch is delivered.
    void progress(std::uint64_t id, std::uint64_t received, std::uint64_t total);
    // Frame thread: calls the progress callbacks, then the completions that are due.
    void dispatch();
    // Requests added and neither delivered nor removed.
    std::size_t pending() const;
    // Any thread: waits up to `timeout` for a result to deliver.
    bool waitForResults(std::chrono::milliseconds timeout);
    // Frame thread: drops everything (the client is going away).
    void clear();

private:
    struct Entry {
        HttpClient::Completion done;
        HttpClient::Progress progress;
    };
    struct Figures {
        std::uint64_t received = 0;
        std::uint64_t total = 0;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, Entry> m_entries; // frame thread only
    std::deque<std::pair<std::uint64_t, HttpResult>> m_results; // guarded by m_mutex
    std::map<std::uint64_t, Figures> m_progress; // guarded by m_mutex
};

} // namespace tovrin
