#pragma once
// A short sound decoded whole from its Ogg Opus file, at the output's rate
// and in its channels (interleaved floats), so the mixer only adds it in.
// Loaded on the frame thread the first time a sound plays and kept.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovrin {

class SoundSamples {
public:
    // The sound of `file` at `rate` Hz in `channels` (1 or 2) channels; null
    // and `problem` when it cannot be read as mono or stereo Ogg Opus.
    static std::shared_ptr<const SoundSamples> load(
        const std::filesystem::path& file, int rate, int channels, std::string& problem);

    const std::vector<float>& samples() const { return m_samples; }
    std::size_t frames() const { return m_samples.size() / static_cast<std::size_t>(m_channels); }

private:
    std::vector<float> m_samples;
    int m_channels = 2;
};

} // namespace tovrin
