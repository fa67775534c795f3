#pragma once
// Random integers for the game. The scripted version hands out queued values
// first (play scripts say `random next N`), then falls back to a seeded stream.

#include <deque>
#include <random>

namespace tovrin {

class Random {
public:
    virtual ~Random() = default;
    // A random integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
};

class SystemRandom final : public Random {
public:
    SystemRandom();
    int range(int minInclusive, int maxExclusive) override;

private:
    std::mt19937 m_engine;
};

class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(unsigned seed = 1)
        : m_engine(seed)
    { }
    // The next value drawn is `value`, whatever range is asked for.
    void queue(int value) { m_queued.push_back(value); }
    int range(int minInclusive, int maxExclusive) override;

private:
    std::deque<int> m_queued;
    std::mt19937 m_engine;
};

} // namespace tovrin
