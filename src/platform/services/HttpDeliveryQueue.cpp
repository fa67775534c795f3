/*
 * Keeps the callbacks of requests apart from the data that arrives for them, so that callbacks run
 * without the lock held. add() files the callbacks under an id, finish() and progress() store data
 * under that id from other threads, and dispatch() joins the two. m_entries is used without the
 * lock, which is why the calls that touch it stay on the frame thread.
 */
#include "platform/services/HttpDeliveryQueue.h"

#include <vector>

namespace tovrin {

std::uint64_t HttpDeliveryQueue::add(HttpClient::Completion done, HttpClient::Progress progress)
{
    std::uint64_t id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
    }
    m_entries.emplace(id, Entry { std::move(done), std::move(progress) });
    return id;
}

void HttpDeliveryQueue::remove(std::uint64_t id)
{
    m_entries.erase(id);
    std::lock_guard lock(m_mutex);
    m_progress.erase(id);
    std::erase_if(m_results, [id](const auto& entry) { return entry.first == id; });
}

void HttpDeliveryQueue::finish(std::uint64_t id, HttpResult result)
{
    {
        std::lock_guard lock(m_mutex);
        m_results.emplace_back(id, std::move(result));
    }
    // Notified after the lock is released, so a woken waiter does not block on the mutex at once.
    m_arrived.notify_all();
}

void HttpDeliveryQueue::progress(std::uint64_t id, std::uint64_t received, std::uint64_t total)
{
    std::lock_guard lock(m_mutex);
    // A late report for a removed id is still stored; dispatch() finds no entry for it and drops
    // it.
    m_progress[id] = Figures { received, total };
}

void HttpDeliveryQueue::dispatch()
{
    std::map<std::uint64_t, Figures> figures;
    std::deque<std::pair<std::uint64_t, HttpResult>> results;
    {
        std::lock_guard lock(m_mutex);
        // Swapping keeps the lock short and leaves the callbacks to run unlocked: one that calls
        // remove() takes m_mutex itself and would deadlock otherwise. Results arriving meanwhile
        // wait for the next dispatch.
        figures.swap(m_progress);
        results.swap(m_results);
    }
    for (const auto& [id, f] : figures) {
        auto found = m_entries.find(id);
        if (found == m_entries.end() || !found->second.progress)
            continue;
        auto callback = found->second.progress; // a copy: the callback may cancel its request
        callback(f.received, f.total);
    }
    for (auto& [id, result] : results) {
        auto found = m_entries.find(id);
        if (found == m_entries.end())
            continue; // cancelled meanwhile, also by an earlier completion of this dispatch
        HttpClient::Completion done = std::move(found->second.done);
        // Erased before the call, so pending() no longer counts the request and a second result
        // for its id finds nothing.
        m_entries.erase(found);
        if (done)
            done(std::move(result));
    }
}

std::size_t HttpDeliveryQueue::pending() const
{
    return m_entries.size();
}

bool HttpDeliveryQueue::waitForResults(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate catches results that came before the wait and ignores spurious wakeups.
    return m_arrived.wait_for(lock, timeout, [this] { return !m_results.empty(); });
}

void HttpDeliveryQueue::clear()
{
    m_entries.clear();
    std::lock_guard lock(m_mutex);
    m_results.clear();
    m_progress.clear();
}

} // namespace tovrin
