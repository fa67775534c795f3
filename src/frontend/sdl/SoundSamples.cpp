/*
 * Turns one Opus file into interleaved float samples at the output's rate and channel count. The
 * file's frames are gathered in one buffer at OpusReader::kRate, and the whole buffer then passes
 * through a single SDL audio stream that converts rate and channels together. A failure on the way
 * returns null, so the caller never gets half a sound.
 */
#include "frontend/sdl/SoundSamples.h"

#include "frontend/sdl/OpusReader.h"

#include <SDL.h>

namespace tovrin {

std::shared_ptr<const SoundSamples> SoundSamples::load(
    const std::filesystem::path& file, int rate, int channels, std::string& problem)
{
    if (rate <= 0 || channels < 1 || channels > 2) {
        problem = file.string() + ": sounds are played only to a mono or stereo output";
        return nullptr;
    }
    auto reader = OpusReader::open(file, problem);
    if (!reader)
        return nullptr;
    const auto sourceChannels = static_cast<std::size_t>(reader->channels());
    // The file's frames, interleaved as they are.
    std::vector<float> source;
    constexpr std::size_t piece = 4096;
    for (;;) {
        std::size_t at = source.size();
        // Room for a full piece is added before each read and cut back to what arrived: in stereo
        // that is 8192 floats, of which a read of 1000 frames keeps 2000.
        source.resize(at + piece * sourceChannels);
        long frames = reader->read(source.data() + at, piece);
        if (frames < 0) {
            problem = file.string() + ": a fault in the middle of the sound";
            return nullptr;
        }
        source.resize(at + static_cast<std::size_t>(frames) * sourceChannels);
        if (frames == 0)
            break;
    }
    // To the output's rate and channels in one go (a whole sound has no seams).
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(sourceChannels),
        OpusReader::kRate, AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
    if (!stream) {
        problem = file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    auto sound = std::make_shared<SoundSamples>();
    sound->m_channels = channels;
    bool ok = source.empty()
        || SDL_AudioStreamPut(stream, source.data(), static_cast<int>(source.size() * sizeof(float))) == 0;
    // The stream holds back the tail of its input until it is flushed; without this the sound
    // would lose its end.
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        sound->m_samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        int got = SDL_AudioStreamGet(
            stream, sound->m_samples.data(), static_cast<int>(sound->m_samples.size() * sizeof(float)));
        ok = got >= 0;
        if (ok)
            sound->m_samples.resize(static_cast<std::size_t>(got) / sizeof(float));
    }
    if (!ok)
        problem = file.string() + ": " + SDL_GetError();
    SDL_FreeAudioStream(stream);
    if (!ok)
        return nullptr;
    return sound;
}

} // namespace tovrin
