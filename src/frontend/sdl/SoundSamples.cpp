#include "frontend/sdl/SoundSamples.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

namespace tovrin {

namespace {

struct VorbisFile {
    OggVorbis_File file {};
    bool open = false;
    ~VorbisFile()
    {
        if (open)
            ov_clear(&file);
    }
};

} // namespace

std::shared_ptr<const SoundSamples> SoundSamples::load(
    const std::filesystem::path& file, int rate, int channels, std::string& problem)
{
    VorbisFile vorbis;
    if (ov_fopen(file.c_str(), &vorbis.file) != 0) {
        problem = file.string() + ": not an Ogg Vorbis file that can be read";
        return nullptr;
    }
    vorbis.open = true;
    vorbis_info* info = ov_info(&vorbis.file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || rate <= 0 || channels < 1
        || channels > 2) {
        problem = file.string() + ": only mono or stereo sounds can be played";
        return nullptr;
    }
    // The file's frames, interleaved as they are.
    std::vector<float> source;
    for (;;) {
        float** planes = nullptr;
        int section = 0;
        long frames = ov_read_float(&vorbis.file, &planes, 4096, &section);
        if (frames == 0)
            break;
        if (frames == OV_HOLE)
            continue;
        if (frames < 0) {
            problem = file.string() + ": a fault in the middle of the sound";
            return nullptr;
        }
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < info->channels; ++c)
                source.push_back(planes[c][i]);
    }
    // To the output's rate and channels in one go (a whole sound has no seams).
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info->channels),
        static_cast<int>(info->rate), AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
    if (!stream) {
        problem = file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    auto sound = std::make_shared<SoundSamples>();
    sound->m_channels = channels;
    bool ok = source.empty()
        || SDL_AudioStreamPut(stream, source.data(), static_cast<int>(source.size() * sizeof(float))) == 0;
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
