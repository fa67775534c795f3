/*
 * Plays music and sounds through one SDL device: the frame thread adds voices and sets fades, and
 * SDL's audio thread mixes them in mix(). Both sides meet in the voice lists, the volumes and the
 * pause flag, which m_mutex guards. A music voice that ends its fade stays in the list, silent,
 * until a later playMusic() or stopMusic() takes it out, so that its stream is freed outside the
 * callback. The device may be closed during silence while m_open stays true, and wakeDevice()
 * brings it back.
 */
#include "frontend/sdl/SdlAudio.h"

#include "frontend/sdl/MusicStream.h"
#include "frontend/sdl/SoundSamples.h"
#include "platform/services/AudioCatalogue.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrin {

SdlAudio::SdlAudio(Log* log)
    : m_log(log)
{ }

SdlAudio::~SdlAudio()
{
    // The callback uses this object, so the device has to be gone before the members are.
    close();
}

bool SdlAudio::open(std::string& problem)
{
    if (m_open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    m_sdlStarted = true;
    // A failed device gives the audio subsystem back, so open() can be tried again from the start.
    if (!startDevice(problem)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    m_open = true;
    return true;
}

bool SdlAudio::startDevice(std::string& problem)
{
    SDL_AudioSpec want {};
    want.freq = outputRate;
    want.format = AUDIO_S16SYS;
    want.channels = outputChannels;
    // Buffers of 1024 frames (23 ms): small enough for a tap's sound to follow the tap.
    want.samples = 1024;
    want.callback = &SdlAudio::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to what the device has.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m_device == 0) {
        problem = std::string("the audio device cannot open: ") + SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    m_silentSince = -1;
    return true;
}

// Does nothing while the device runs or after close(). A failure warns once in this object's life,
// but later calls still try to open the device.
void SdlAudio::wakeDevice()
{
    if (!m_open || m_device != 0)
        return;
    std::string problem;
    if (!startDevice(problem) && !m_wakeFailed) {
        m_wakeFailed = true;
        warn(problem);
    }
}

// A pause counts as silence, so a long one lets closeWhenSilent() close the device;
// setPaused(false) opens it again if voices are left.
bool SdlAudio::audible()
{
    std::lock_guard lock(m_mutex);
    if (m_paused)
        return false;
    return std::any_of(m_voices.begin(), m_voices.end(),
               [](const Voice& v) { return !(v.fadingOut && v.position <= 0); })
        || std::any_of(m_soundVoices.begin(), m_soundVoices.end(),
            [](const SoundVoice& v) { return v.frame < v.sound->frames(); });
}

void SdlAudio::closeWhenSilent(double now)
{
    if (m_device == 0)
        return;
    if (audible()) {
        m_silentSince = -1;
        return;
    }
    // Silence first seen at 10.0 closes the device on the first call at 12.0 or later; a call that
    // finds something audible starts the count afresh.
    if (m_silentSince < 0) {
        m_silentSince = now;
        return;
    }
    if (now - m_silentSince < silentSeconds)
        return;
    SDL_CloseAudioDevice(m_device); // the callback has run for the last time
    m_device = 0;
    m_silentSince = -1;
}

void SdlAudio::close()
{
    if (m_device != 0) {
        // Closing waits for a running callback, which takes m_mutex, so the lock must not be held
        // here.
        SDL_CloseAudioDevice(m_device); // the callback has run for the last time
        m_device = 0;
    }
    m_open = false;
    {
        std::lock_guard lock(m_mutex);
        m_voices.clear();
        m_soundVoices.clear();
    }
    m_sounds.clear();
    m_retired.clear();
    if (m_sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
    }
}

void SdlAudio::warn(const std::string& text)
{
    if (m_log)
        m_log->warning("audio: " + text);
}

// The caller holds m_mutex. A voice leaves from where its fade-in stood: with fadeSeconds 0.5 the
// step is 1/22050, so a voice at 1 takes 0.5 s and one at 0.4 takes 0.2 s. The floor of one frame
// keeps a fade of 0 from dividing by zero. Voices already fading out keep their pace.
void SdlAudio::fadeOutAll(double fadeSeconds)
{
    const double frames = std::max(1.0, fadeSeconds * outputRate);
    for (auto& v : m_voices)
        if (!v.fadingOut) {
            v.fadingOut = true;
            v.step = 1.0 / frames;
        }
}

void SdlAudio::dropFinished()
{
    // Voices that faded out are taken out under the lock and freed after it.
    std::vector<std::unique_ptr<MusicStream>> done;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            if ((it->fadingOut && it->position <= 0) || it->stream->failed()) {
                done.push_back(std::move(it->stream));
                it = m_voices.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SdlAudio::playMusic(const AudioClip& clip, double fadeSeconds)
{
    if (!m_open)
        return;
    dropFinished();
    std::string problem;
    // Opened before the lock is taken, so a slow file does not hold up the mixing thread. If it
    // fails, the old music still fades out.
    auto stream = MusicStream::open(clip.path, outputRate, outputChannels, problem);
    std::unique_lock lock(m_mutex);
    fadeOutAll(fadeSeconds);
    if (!stream) {
        warn(problem);
        return;
    }
    Voice voice;
    voice.stream = std::move(stream);
    voice.position = 0;
    voice.step = 1.0 / std::max(1.0, fadeSeconds * outputRate);
    // More than three voices only when changes come faster than the fades:
    // the oldest go at once.
    while (m_voices.size() >= 3) {
        // Moved aside rather than destroyed, since freeing under the lock would make the callback
        // wait; playSound() or close() frees them.
        m_retired.push_back(std::move(m_voices.front().stream));
        m_voices.erase(m_voices.begin());
    }
    m_voices.push_back(std::move(voice));
    lock.unlock();
    wakeDevice();
}

void SdlAudio::stopMusic(double fadeSeconds)
{
    if (!m_open)
        return;
    dropFinished();
    std::lock_guard lock(m_mutex);
    fadeOutAll(fadeSeconds);
}

void SdlAudio::playSound(const AudioClip& clip)
{
    if (!m_open || m_paused)
        return;
    m_retired.clear();
    // Samples are kept by clip name, so a second clip with the same name and another path plays
    // the first one's samples. A failed load is not kept and is tried again next time.
    auto it = m_sounds.find(clip.name);
    if (it == m_sounds.end()) {
        std::string problem;
        auto sound = SoundSamples::load(clip.path, outputRate, outputChannels, problem);
        if (!sound) {
            warn(problem);
            return;
        }
        it = m_sounds.emplace(clip.name, std::move(sound)).first;
    }
    {
        std::lock_guard lock(m_mutex);
        // Finished sounds make room; with every voice busy the sound is left out.
        std::erase_if(m_soundVoices, [](const SoundVoice& v) { return v.frame >= v.sound->frames(); });
        if (m_soundVoices.size() < maxSoundVoices)
            m_soundVoices.push_back({ it->second, 0, static_cast<float>(std::clamp(clip.gain, 0.0, 1.0)) });
    }
    wakeDevice();
}

void SdlAudio::setVolumes(double music, double sounds)
{
    std::lock_guard lock(m_mutex);
    m_soundVolume = std::clamp(sounds, 0.0, 1.0);
    m_musicVolume = std::clamp(music, 0.0, 1.0);
}

void SdlAudio::setPaused(bool paused)
{
    // Music and sounds stop where they are and go on from there.
    {
        std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    if (!paused && audible())
        wakeDevice();
}

int SdlAudio::musicVoices()
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(
        m_voices.begin(), m_voices.end(), [](const Voice& v) { return !(v.fadingOut && v.position <= 0); }));
}

int SdlAudio::soundVoices()
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_soundVoices.begin(), m_soundVoices.end(),
        [](const SoundVoice& v) { return v.frame < v.sound->frames(); }));
}

void SdlAudio::fill(void* self, Uint8* stream, int length)
{
    auto* audio = static_cast<SdlAudio*>(self);
    // A 4096-byte buffer holds 1024 frames: two channels of two bytes each.
    int frames = length / static_cast<int>(sizeof(std::int16_t) * outputChannels);
    audio->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlAudio::mix(std::int16_t* out, int frames)
{
    const std::size_t samples = static_cast<std::size_t>(frames) * outputChannels;
    std::lock_guard lock(m_mutex);
    if (m_paused || (m_voices.empty() && m_soundVoices.empty())) {
        std::fill(out, out + samples, std::int16_t(0));
        return;
    }
    m_sum.assign(samples, 0.0f);
    for (auto& v : m_soundVoices) {
        const auto& from = v.sound->samples();
        const std::size_t total = v.sound->frames();
        const float gain = v.gain * static_cast<float>(m_soundVolume);
        // Moves the voice's own position, so the next buffer goes on where this one stopped; a
        // sound that ends inside the buffer adds nothing to the rest.
        for (std::size_t f = 0; f < static_cast<std::size_t>(frames) && v.frame < total; ++f, ++v.frame)
            for (std::size_t c = 0; c < outputChannels; ++c)
                m_sum[f * outputChannels + c] += gain * from[v.frame * outputChannels + c];
    }
    m_scratch.resize(samples);
    for (auto& v : m_voices) {
        if (v.fadingOut && v.position <= 0)
            continue;
        v.stream->read(m_scratch.data(), static_cast<std::size_t>(frames));
        // Halfway through a crossfade both voices have the gain sin(pi/4) = 0.707 (before the
        // volume), and the squares add up to 1. The position moves per frame, so a fade runs
        // smoothly across buffers.
        for (int f = 0; f < frames; ++f) {
            // Equal power: sin on the way in, the same curve backwards on the way out.
            double gain = std::sin(v.position * std::numbers::pi / 2) * m_musicVolume;
            for (int c = 0; c < outputChannels; ++c)
                m_sum[static_cast<std::size_t>(f) * outputChannels + c]
                    += static_cast<float>(gain) * m_scratch[static_cast<std::size_t>(f) * outputChannels + c];
            v.position = std::clamp(v.position + (v.fadingOut ? -v.step : v.step), 0.0, 1.0);
        }
    }
    // m_sounds still holds a reference, so no samples are freed on the audio thread.
    std::erase_if(m_soundVoices, [](const SoundVoice& v) { return v.frame >= v.sound->frames(); });
    // Voices together may pass full scale: a sum of 1.3 is clamped to 1 and written as 32767.
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(m_sum[i], -1.0f, 1.0f) * 32767.0f));
}

} // namespace tovrin
