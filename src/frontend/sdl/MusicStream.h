#pragma once
// One piece of music being played from its Ogg Opus file: decoded a little
// at a time as the mixer asks (never the whole track in memory), resampled to
// the output's rate and spread to its channels, and started again from its
// first sample at its end, so it loops without a gap. Used by SdlAudio on its
// mixing thread; opening the file happens on the frame thread before it is
// handed over.
//
// The resampling is a four-point cubic (Catmull-Rom) interpolation that keeps
// its place and its last samples from one call to the next and across the
// loop point, so pieces decoded separately join without a step. At the loop
// point the step that the coding errors of the file's two ends make is taken
// out again (LoopJoin).

#include "frontend/sdl/LoopJoin.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovrin {

class OpusReader;

class MusicStream {
public:
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Opens `file` for output at `rate` Hz in `channels` (1 or 2) channels;
    // null and `problem` when it cannot be read as mono or stereo Ogg Opus.
    static std::unique_ptr<MusicStream> open(
        const std::filesystem::path& file, int rate, int channels, std::string& problem);

    // Fills `out` with `frames` frames of interleaved float samples; past a
    // decoding fault the rest is silence.
    void read(float* out, std::size_t frames);
    bool failed() const { return m_failed; }

private:
    MusicStream() = default;
    // Appends the next piece of the file to the source frames; false at a fault.
    bool decodeMore();

    std::unique_ptr<OpusReader> m_file;
    int m_channels = 2; // of the output
    int m_sourceChannels = 1; // of the file
    double m_step = 1; // source frames per output frame
    // Source frames not yet used up (interleaved), and the place of the next
    // output frame among them; one frame before the place is kept for the
    // interpolation.
    std::vector<float> m_source;
    double m_position = 1;
    bool m_failed = false;
    bool m_looped = false;
    LoopJoin m_join;
};

} // namespace tovrin
