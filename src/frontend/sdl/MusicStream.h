#pragma once
// One piece of music being played from its Ogg Vorbis file: decoded a little
// at a time as the mixer asks (never the whole track in memory), converted to
// the output's rate and channels, and started again from its first sample at
// its end, so it loops without a gap. Used by SdlAudio on its mixing thread;
// opening the file happens on the frame thread before it is handed over.

#include <SDL.h>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovrin {

class MusicStream {
public:
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Opens `file` for output at `rate` Hz in `channels` channels; null and
    // `problem` when it cannot be read as Ogg Vorbis.
    static std::unique_ptr<MusicStream> open(
        const std::filesystem::path& file, int rate, int channels, std::string& problem);

    // Fills `out` with `frames` frames of interleaved float samples; past a
    // decoding fault the rest is silence.
    void read(float* out, std::size_t frames);
    bool failed() const { return m_failed; }

private:
    MusicStream() = default;
    // Decodes the next piece of the file into the converter; false at a fault.
    bool decodeMore();

    struct File;
    std::unique_ptr<File> m_file;
    SDL_AudioStream* m_converter = nullptr;
    int m_channels = 2;
    int m_sourceChannels = 1;
    bool m_failed = false;
    bool m_looped = false;
    std::vector<float> m_interleaved;
};

} // namespace tovrin
