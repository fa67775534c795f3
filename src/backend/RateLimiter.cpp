/*
 * Refills buckets from the time elapsed when an address asks again, so no timer is needed, and
 * holds the shard's mutex for the whole decision.
 */
#include "backend/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tovrin {

// A burst below one could never hold the whole token a request costs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : m_perSecond(perSecond)
    , m_burst(std::max(1.0, burst))
{ }

bool RateLimiter::allow(const std::string& address, Clock::time_point now)
{
    if (m_perSecond <= 0) {
        return true;
    }
    Shard& shard = m_shards[std::hash<std::string> {}(address) % kShards];
    std::lock_guard lock(shard.mutex);
    auto [it, inserted] = shard.buckets.try_emplace(address, Bucket { m_burst, now });
    Bucket& bucket = it->second;
    if (!inserted) {
        double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        // The time is taken before the lock, so another thread may already have stored a later
        // one.
        if (elapsed > 0) {
            bucket.tokens = std::min(m_burst, bucket.tokens + elapsed * m_perSecond);
            bucket.updated = now;
        }
    } else if (shard.buckets.size() > kPruneAbove) {
        prune(shard, now);
        // Pruning also removes the bucket just inserted, because it is full, so the old iterator
        // cannot be used.
        it = shard.buckets.find(address);
        if (it == shard.buckets.end()) {
            it = shard.buckets.emplace(address, Bucket { m_burst, now }).first;
        }
    }
    Bucket& current = it->second;
    if (current.tokens < 1.0) {
        return false;
    }
    current.tokens -= 1.0;
    return true;
}

void RateLimiter::prune(Shard& shard, Clock::time_point now)
{
    std::erase_if(shard.buckets, [&](const auto& entry) {
        double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        return entry.second.tokens + elapsed * m_perSecond >= m_burst;
    });
}

int RateLimiter::retryAfterSeconds() const
{
    if (m_perSecond <= 0) {
        return 0;
    }
    // Rounded up: 0.3 tokens per second gives 4 seconds.
    return std::max(1, static_cast<int>(std::ceil(1.0 / m_perSecond)));
}

} // namespace tovrin
