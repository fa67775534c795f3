#pragma once
// The join of a looping track's end to its start, made smooth. At a low
// bitrate the two ends of a file are decoded with coding errors of their own,
// and where the last sample meets the first those two errors make a step (a
// click) the music itself does not have. LoopJoin takes the difference between
// the first frame after the loop and the value the last two frames lead to,
// and takes it out of the frames after the loop, fading linearly over 5 ms.
// Used by MusicStream at each loop point (not on the first pass, which starts
// from silence).

#include <array>
#include <cstddef>

namespace tovrin {

class LoopJoin {
public:
    static constexpr std::size_t kFrames = 240; // 5 ms at Opus's 48 kHz

    // At the loop point: the track's last two frames (`channels` floats each,
    // 1 or 2 channels); `before` may be the same as `last` when only one is known.
    void begin(const float* before, const float* last, int channels);
    // Corrects, in place, the next `count` frames (interleaved) after the loop
    // point; successive calls go on where the last one stopped.
    void apply(float* frames, std::size_t count);
    bool active() const { return m_framesLeft > 0; }

private:
    int m_channels = 1;
    std::array<float, 2> m_expected {};
    std::array<float, 2> m_step {};
    std::size_t m_framesLeft = 0;
    bool m_measured = false;
};

} // namespace tovrin
