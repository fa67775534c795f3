#pragma once
// The window's sound: an AudioBackend on SDL's audio device, mixed here in
// its callback. The music is streamed (MusicStream), up to two pieces at once
// while they crossfade with equal-power curves, so a change of track has
// neither a gap nor a jump; sounds (SoundSamples, decoded whole on first use
// and kept) play over it on up to eight voices at once. Created by the window
// (and by tests and the benchmark with SDL's disk driver); a device that
// cannot open leaves the game silent with a warning.

#include "platform/services/AudioBackend.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovrin {

class Log;
class MusicStream;
class SoundSamples;

class SdlAudio final : public AudioBackend {
public:
    explicit SdlAudio(Log* log = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device (44.1 kHz stereo); false and `problem` if it cannot.
    bool open(std::string& problem);
    void close();
    bool isOpen() const { return m_open; }

    // Asked by the window on each turn of its loop (`now` in seconds of any
    // steady clock): once nothing has played for silentSeconds, the device
    // is closed, since its thread would go on waking for every buffer of
    // silence; the next music or sound opens it again.
    void closeWhenSilent(double now);
    bool deviceRunning() const { return m_device != 0; }
    static constexpr double silentSeconds = 2.0;

    void playMusic(const AudioClip& clip, double fadeSeconds) override;
    void stopMusic(double fadeSeconds) override;
    void playSound(const AudioClip& clip) override;
    void setVolumes(double music, double sounds) override;
    void setPaused(bool paused) override;

    // The number of pieces of music being mixed now (1 while one plays, 2 in a crossfade).
    int musicVoices();
    // The number of sounds being mixed now.
    int soundVoices();

    static constexpr int outputRate = 44100;
    static constexpr int outputChannels = 2;
    // Sounds mixed at once; one more is left out rather than cutting another.
    static constexpr std::size_t maxSoundVoices = 8;

private:
    struct Voice {
        std::unique_ptr<MusicStream> stream;
        double position = 0; // 0 .. 1 along its fade
        double step = 1; // per frame; fades in when rising, out when falling
        bool fadingOut = false;
    };
    struct SoundVoice {
        std::shared_ptr<const SoundSamples> sound;
        std::size_t frame = 0; // the next frame to mix
        float gain = 1; // the clip's own
    };
    // Opens SDL's device and starts it; false and `problem` if it cannot.
    bool startDevice(std::string& problem);
    // Starts the device again for something to play (warns once if it cannot).
    void wakeDevice();
    // Whether anything is playing or waiting to play.
    bool audible();
    static void fill(void* self, Uint8* stream, int length);
    void mix(std::int16_t* out, int frames);
    // Starts every voice playing now on its way out over `fadeSeconds`.
    void fadeOutAll(double fadeSeconds);
    void dropFinished();
    void warn(const std::string& text);

    Log* m_log;
    bool m_open = false;
    bool m_sdlStarted = false;
    SDL_AudioDeviceID m_device = 0;
    std::mutex m_mutex; // guards the voices, the volumes and the pause against the mixing thread
    std::vector<Voice> m_voices;
    std::vector<SoundVoice> m_soundVoices;
    std::vector<std::unique_ptr<MusicStream>> m_retired; // freed on the frame thread
    double m_musicVolume = 1;
    bool m_paused = false;
    double m_silentSince = -1; // when closeWhenSilent first found nothing playing; -1: playing
    bool m_wakeFailed = false;
    std::vector<float> m_scratch;
    std::vector<float> m_sum;
    double m_soundVolume = 1;
    std::map<std::string, std::shared_ptr<const SoundSamples>> m_sounds; // by clip name; frame thread only
};

} // namespace tovrin
