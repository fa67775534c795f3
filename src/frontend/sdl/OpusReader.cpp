/*
 * Wraps a libopusfile handle: open() checks the link and channel counts before it hands out a
 * reader, and read() and rewind() work on that handle.
 */
#include "frontend/sdl/OpusReader.h"

#include <opusfile.h>

namespace tovrin {

// Closes the handle when the reader goes, which covers the early returns of open() too.
struct OpusReader::File {
    OggOpusFile* opus = nullptr;
    ~File()
    {
        if (opus)
            op_free(opus);
    }
};

OpusReader::~OpusReader() = default;

std::unique_ptr<OpusReader> OpusReader::open(const std::filesystem::path& file, std::string& problem)
{
    std::unique_ptr<OpusReader> reader(new OpusReader());
    reader->m_file = std::make_unique<File>();
    int error = 0;
    reader->m_file->opus = op_open_file(file.c_str(), &error);
    if (!reader->m_file->opus) {
        problem = file.string() + ": not an Ogg Opus file that can be read";
        return nullptr;
    }
    // A chained file may change its channels from one link to the next; only
    // single-link mono or stereo files are made for the game.
    int channels = op_channel_count(reader->m_file->opus, -1);
    if (op_link_count(reader->m_file->opus) != 1 || channels < 1 || channels > 2) {
        problem = file.string() + ": only a mono or stereo Ogg Opus file of one stream can be played";
        return nullptr;
    }
    reader->m_channels = channels;
    return reader;
}

long OpusReader::read(float* out, std::size_t frames)
{
    for (;;) {
        // The buffer size is given in floats but the result counts frames per channel: 1024 stereo
        // frames pass 2048 and give at most 1024 back.
        int got = op_read_float(
            m_file->opus, out, static_cast<int>(frames * static_cast<std::size_t>(m_channels)), nullptr);
        // Decoding can go on after a hole, so it reads again; returning the negative code would
        // end the music.
        if (got == OP_HOLE)
            continue;
        return got < 0 ? -1 : got;
    }
}

bool OpusReader::rewind()
{
    return op_pcm_seek(m_file->opus, 0) == 0;
}

} // namespace tovrin
