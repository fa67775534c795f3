/*
 * Draws integers from a half-open range, with a queue of fixed values ahead of the engine in the
 * scripted version.
 */
#include "platform/services/Random.h"

namespace tovrin {

namespace {
int draw(std::mt19937& engine, int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The distribution includes both ends, hence the minus one: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(engine);
}
} // namespace

SystemRandom::SystemRandom()
    : m_engine(std::random_device {}())
{ }

int SystemRandom::range(int minInclusive, int maxExclusive)
{
    return draw(m_engine, minInclusive, maxExclusive);
}

int ScriptedRandom::range(int minInclusive, int maxExclusive)
{
    // A queued value is returned unchecked and does not advance the engine.
    if (!m_queued.empty()) {
        int value = m_queued.front();
        m_queued.pop_front();
        return value;
    }
    return draw(m_engine, minInclusive, maxExclusive);
}

} // namespace tovrin
