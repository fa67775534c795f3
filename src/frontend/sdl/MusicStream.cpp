#include "frontend/sdl/MusicStream.h"

#include <algorithm>
#include <cmath>
#include <vorbis/vorbisfile.h>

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

MusicStream::~MusicStream() = default;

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
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || rate <= 0 || channels < 1
        || channels > 2) {
        problem = file.string() + ": only mono or stereo music can be played";
        return nullptr;
    }
    stream->m_sourceChannels = info->channels;
    stream->m_channels = channels;
    stream->m_step = double(info->rate) / rate;
    // One frame of silence before the first: the interpolation's history.
    stream->m_source.assign(static_cast<std::size_t>(info->channels), 0.0f);
    stream->m_position = 1;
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
    std::size_t at = m_source.size();
    m_source.resize(at + static_cast<std::size_t>(frames) * m_sourceChannels);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < m_sourceChannels; ++c)
            m_source[at + static_cast<std::size_t>(i) * m_sourceChannels + c] = planes[c][i];
    return true;
}

void MusicStream::read(float* out, std::size_t frames)
{
    const std::size_t sc = static_cast<std::size_t>(m_sourceChannels);
    std::size_t done = 0;
    while (done < frames && !m_failed) {
        // The interpolation at `position` needs the frames from floor(position) - 1 to floor(position) + 2.
        std::size_t available = m_source.size() / sc;
        auto needed = static_cast<std::size_t>(m_position) + 3;
        if (available < needed) {
            if (!decodeMore())
                m_failed = true;
            continue;
        }
        while (done < frames && static_cast<std::size_t>(m_position) + 3 <= available) {
            auto i = static_cast<std::size_t>(m_position);
            float t = static_cast<float>(m_position - double(i));
            for (int c = 0; c < m_channels; ++c) {
                std::size_t ch = static_cast<std::size_t>(std::min(c, m_sourceChannels - 1));
                float p0 = m_source[(i - 1) * sc + ch], p1 = m_source[i * sc + ch];
                float p2 = m_source[(i + 1) * sc + ch], p3 = m_source[(i + 2) * sc + ch];
                // Catmull-Rom: exact at the source frames, smooth between them.
                float v = p1
                    + 0.5f * t
                        * (p2 - p0
                            + t
                                * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3
                                    + t * (3.0f * (p1 - p2) + p3 - p0)));
                out[done * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(c)] = v;
            }
            ++done;
            m_position += m_step;
        }
        // Drop what is used up, keeping one frame before the place.
        auto keepFrom = static_cast<std::size_t>(m_position) - 1;
        if (keepFrom > 4096) {
            m_source.erase(m_source.begin(), m_source.begin() + static_cast<std::ptrdiff_t>(keepFrom * sc));
            m_position -= double(keepFrom);
        }
    }
    if (done < frames)
        std::fill(out + done * static_cast<std::size_t>(m_channels),
            out + frames * static_cast<std::size_t>(m_channels), 0.0f);
}

} // namespace tovrin
