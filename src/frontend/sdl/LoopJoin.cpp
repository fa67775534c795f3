#include "frontend/sdl/LoopJoin.h"

namespace tovrin {

void LoopJoin::begin(const float* before, const float* last, int channels)
{
    m_channels = channels;
    // Measured against where the music was heading, not against the last
    // frame, so its own slope carries over the join.
    for (int c = 0; c < channels; ++c)
        m_expected[static_cast<std::size_t>(c)] = 2.0f * last[c] - before[c];
    m_framesLeft = kFrames;
    m_measured = false;
}

void LoopJoin::apply(float* frames, std::size_t count)
{
    const auto channels = static_cast<std::size_t>(m_channels);
    if (m_framesLeft > 0 && count > 0 && !m_measured) {
        for (std::size_t c = 0; c < channels; ++c)
            m_step[c] = frames[c] - m_expected[c];
        m_measured = true;
    }
    for (std::size_t i = 0; i < count && m_framesLeft > 0; ++i, --m_framesLeft) {
        float weight = float(m_framesLeft) / float(kFrames);
        for (std::size_t c = 0; c < channels; ++c)
            frames[i * channels + c] -= m_step[c] * weight;
    }
}

} // namespace tovrin
