#include "frontend/sdl/MusicStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace tovrin {

struct MusicStream::File {
    OggVorbis_File vorbis {};
    bool open = false;
    ~File()
    {
        if (open)
            ov_clear(&vorbis);
    }
};

MusicStream::~MusicStream()
{
    if (m_converter)
        SDL_FreeAudioStream(m_converter);
}

std::unique_ptr<MusicStream> MusicStream::open(
    const std::filesystem::path& file, int rate, int channels, std::string& problem)
{
    std::unique_ptr<MusicStream> stream(new MusicStream());
    stream->m_file = std::make_unique<File>();
    if (ov_fopen(file.c_str(), &stream->m_file->vorbis) != 0) {
        problem = file.string() + ": not an Ogg Vorbis file that can be read";
        return nullptr;
    }
    stream->m_file->open = true;
    vorbis_info* info = ov_info(&stream->m_file->vorbis, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        problem = file.string() + ": only mono or stereo music can be played";
        return nullptr;
    }
    stream->m_sourceChannels = info->channels;
    stream->m_channels = channels;
    stream->m_converter = SDL_NewAudioStream(
        AUDIO_F32SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
        AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
    if (!stream->m_converter) {
        problem = file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    return stream;
}

bool MusicStream::decodeMore()
{
    float** planes = nullptr;
    int section = 0;
    long frames = ov_read_float(&m_file->vorbis, &planes, 1024, &section);
    if (frames == 0) {
        // The end: on from the first sample. Twice in a row means an empty file.
        if (m_looped || ov_pcm_seek(&m_file->vorbis, 0) != 0)
            return false;
        m_looped = true;
        return true;
    }
    if (frames < 0)
        return frames == OV_HOLE; // a hole is skipped; anything else is a fault
    m_looped = false;
    m_interleaved.resize(static_cast<std::size_t>(frames) * m_sourceChannels);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < m_sourceChannels; ++c)
            m_interleaved[static_cast<std::size_t>(i) * m_sourceChannels + c] = planes[c][i];
    return SDL_AudioStreamPut(m_converter, m_interleaved.data(),
               static_cast<int>(m_interleaved.size() * sizeof(float)))
        == 0;
}

void MusicStream::read(float* out, std::size_t frames)
{
    const int wanted = static_cast<int>(frames * m_channels * sizeof(float));
    auto* bytes = reinterpret_cast<Uint8*>(out);
    int done = 0;
    while (!m_failed && done < wanted) {
        if (SDL_AudioStreamAvailable(m_converter) < wanted - done && !decodeMore()) {
            m_failed = true;
            break;
        }
        int got = SDL_AudioStreamGet(m_converter, bytes + done, wanted - done);
        if (got < 0) {
            m_failed = true;
            break;
        }
        done += got;
    }
    if (done < wanted)
        std::memset(bytes + done, 0, static_cast<std::size_t>(wanted - done));
}

} // namespace tovrin
