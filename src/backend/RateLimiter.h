#pragma once
// Requests per client address: a token bucket per address that refills at
// `perSecond` up to `burst`. GameServer asks before it handles a request and
// answers 429 when the bucket is empty. Addresses are spread over shards, each
// with its own mutex, so worker threads rarely wait on each other; buckets that
// have refilled completely are forgotten when a shard grows, which bounds memory.

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tovrin {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 lets everything through.
    RateLimiter(double perSecond, double burst);

    // Takes one token for `address`; false when none is left.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());
    // Seconds until the next token, for the Retry-After header.
    int retryAfterSeconds() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 16;
    static constexpr std::size_t kPruneAbove = 4096;

    void prune(Shard& shard, Clock::time_point now);

    double m_perSecond;
    double m_burst;
    std::array<Shard, kShards> m_shards;
};

} // namespace tovrin
