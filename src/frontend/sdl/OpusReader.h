#pragma once
// One Ogg Opus file of the data set opened for decoding (libopusfile): its
// frames as interleaved floats at 48 kHz, a piece at a time, and a rewind to
// its first sample. The file's pre-skip and end trim are applied, so a track
// read to its end and rewound joins to the sample. Used by MusicStream (a few
// kilobytes at a time, looping) and SoundSamples (a short sound read whole).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace tovrin {

class OpusReader {
public:
    // Opus always decodes at this rate, whatever rate the file was made from.
    static constexpr int kRate = 48000;

    ~OpusReader();
    OpusReader(const OpusReader&) = delete;
    OpusReader& operator=(const OpusReader&) = delete;

    // Null and `problem` (naming the file) when it is not an Ogg Opus file
    // that can be read, or when it is neither mono nor stereo.
    static std::unique_ptr<OpusReader> open(const std::filesystem::path& file, std::string& problem);

    int channels() const { return m_channels; }
    // Reads up to `frames` frames into `out` (frames × channels floats): the
    // number read, 0 at the end of the file, -1 at a fault in the file. A hole
    // in the stream (a lost page) is passed over.
    long read(float* out, std::size_t frames);
    // Back to the first sample; false when the file cannot be sought.
    bool rewind();

private:
    OpusReader() = default;
    struct File;
    std::unique_ptr<File> m_file;
    int m_channels = 1;
};

} // namespace tovrin
