/*
 * Pulls decoded frames from an OpusReader into m_source and resamples them into the caller's
 * buffer. read() calls decodeMore() whenever the four frames around m_position are not all there;
 * decodeMore() appends a piece or, at the end of the file, rewinds and starts the LoopJoin that
 * corrects the frames after it. m_position is an index into m_source, so the two must change
 * together when old frames are dropped. After a fault m_failed stays set and read() gives silence.
 */
#include "frontend/sdl/MusicStream.h"

#include "frontend/sdl/OpusReader.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

// Defined here because the header only declares OpusReader, and unique_ptr needs the complete type
// to delete it.
MusicStream::~MusicStream() = default;

std::unique_ptr<MusicStream> MusicStream::open(
    const std::filesystem::path& file, int rate, int channels, std::string& problem)
{
    if (rate <= 0 || channels < 1 || channels > 2) {
        problem = file.string() + ": music is played only to a mono or stereo output";
        return nullptr;
    }
    std::unique_ptr<MusicStream> stream(new MusicStream());
    stream->m_file = OpusReader::open(file, problem);
    if (!stream->m_file)
        return nullptr;
    stream->m_sourceChannels = stream->m_file->channels();
    stream->m_channels = channels;
    stream->m_step = double(OpusReader::kRate) / rate;
    // One frame of silence before the first: the interpolation's history.
    stream->m_source.assign(static_cast<std::size_t>(stream->m_sourceChannels), 0.0f);
    // Index 0 is the silent frame, so playing starts on the first decoded frame and read() has a
    // frame at i - 1.
    stream->m_position = 1;
    return stream;
}

bool MusicStream::decodeMore()
{
    constexpr std::size_t piece = 1024;
    std::size_t at = m_source.size();
    m_source.resize(at + piece * static_cast<std::size_t>(m_sourceChannels));
    long frames = m_file->read(m_source.data() + at, piece);
    // Trims the buffer to what was decoded. A fault returns -1, which max() turns into 0 so that
    // the older frames stay whole.
    m_source.resize(
        at + static_cast<std::size_t>(std::max(frames, 0L)) * static_cast<std::size_t>(m_sourceChannels));
    if (frames == 0) {
        // The end: on from the first sample. Twice in a row means an empty file.
        if (m_looped || !m_file->rewind())
            return false;
        m_looped = true;
        // The join is measured against the track's last two frames.
        const std::size_t sc = static_cast<std::size_t>(m_sourceChannels);
        const std::size_t have = m_source.size() / sc;
        if (have >= 1) {
            const float* last = m_source.data() + (have - 1) * sc;
            m_join.begin(have >= 2 ? last - sc : last, last, m_sourceChannels);
        }
        return true;
    }
    if (frames < 0)
        return false;
    // Only a read that gave frames clears the flag, so a second empty read straight after a rewind
    // ends the stream instead of looping forever.
    m_looped = false;
    // A read may give fewer frames than the correction lasts, so it can run on over several
    // pieces.
    if (m_join.active())
        m_join.apply(m_source.data() + at, static_cast<std::size_t>(frames));
    return true;
}

void MusicStream::read(float* out, std::size_t frames)
{
    const std::size_t sc = static_cast<std::size_t>(m_sourceChannels);
    std::size_t done = 0;
    while (done < frames && !m_failed) {
        // The interpolation at `position` needs the frames from floor(position) - 1 to floor(position) + 2.
        std::size_t available = m_source.size() / sc;
        // At position 1.5 the frames 0 to 3 are used, so 1 + 3 = 4 must be there.
        auto needed = static_cast<std::size_t>(m_position) + 3;
        if (available < needed) {
            if (!decodeMore())
                m_failed = true;
            // Checks again, since a piece may be short and a rewind adds no frames at all.
            continue;
        }
        while (done < frames && static_cast<std::size_t>(m_position) + 3 <= available) {
            auto i = static_cast<std::size_t>(m_position);
            float t = static_cast<float>(m_position - double(i));
            for (int c = 0; c < m_channels; ++c) {
                // A mono file has its one channel repeated for the second output channel.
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
        // Erasing moves all the frames that remain, so it waits until more than 4096 are used up.
        // At position 5000.25, 4999 frames go and the position becomes 1.25, the same place in the
        // music.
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
