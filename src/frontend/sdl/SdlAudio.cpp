#include "frontend/sdl/SdlAudio.h"

#include "frontend/sdl/MusicStream.h"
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
    // Buffers of 1024 frames (23 ms): small enough for a tap's sound to follow the tap.
    if (Mix_OpenAudio(outputRate, AUDIO_S16SYS, outputChannels, 1024) != 0) {
        problem = std::string("the audio device cannot open: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    Mix_AllocateChannels(8);
    Mix_Volume(-1, static_cast<int>(std::lround(m_soundVolume * MIX_MAX_VOLUME)));
    Mix_HookMusic(&SdlAudio::mixMusic, this);
    m_open = true;
    return true;
}

void SdlAudio::close()
{
    if (m_open) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : m_chunks)
            Mix_FreeChunk(chunk);
        m_chunks.clear();
        Mix_CloseAudio();
        m_open = false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_voices.clear();
    }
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
    auto stream = MusicStream::open(clip.path, outputRate, outputChannels, problem);
    std::lock_guard lock(m_mutex);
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
        m_retired.push_back(std::move(m_voices.front().stream));
        m_voices.erase(m_voices.begin());
    }
    m_voices.push_back(std::move(voice));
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
    auto it = m_chunks.find(clip.name);
    if (it == m_chunks.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
        if (!chunk) {
            warn(clip.path.string() + ": " + Mix_GetError());
            return;
        }
        it = m_chunks.emplace(clip.name, chunk).first;
    }
    Mix_VolumeChunk(
        it->second, static_cast<int>(std::lround(std::clamp(clip.gain, 0.0, 1.0) * MIX_MAX_VOLUME)));
    // With every channel busy the sound is left out rather than cutting another.
    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::lround(m_soundVolume * MIX_MAX_VOLUME)));
}

void SdlAudio::setVolumes(double music, double sounds)
{
    m_soundVolume = std::clamp(sounds, 0.0, 1.0);
    if (m_open)
        Mix_Volume(-1, static_cast<int>(std::lround(m_soundVolume * MIX_MAX_VOLUME)));
    std::lock_guard lock(m_mutex);
    m_musicVolume = std::clamp(music, 0.0, 1.0);
}

void SdlAudio::setPaused(bool paused)
{
    if (m_open) {
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }
    std::lock_guard lock(m_mutex);
    m_paused = paused;
}

int SdlAudio::musicVoices()
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(
        m_voices.begin(), m_voices.end(), [](const Voice& v) { return !(v.fadingOut && v.position <= 0); }));
}

void SdlAudio::mixMusic(void* self, Uint8* stream, int length)
{
    auto* audio = static_cast<SdlAudio*>(self);
    int frames = length / static_cast<int>(sizeof(std::int16_t) * outputChannels);
    audio->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlAudio::mix(std::int16_t* out, int frames)
{
    const std::size_t samples = static_cast<std::size_t>(frames) * outputChannels;
    std::lock_guard lock(m_mutex);
    if (m_paused || m_voices.empty()) {
        std::fill(out, out + samples, std::int16_t(0));
        return;
    }
    m_sum.assign(samples, 0.0f);
    m_scratch.resize(samples);
    for (auto& v : m_voices) {
        if (v.fadingOut && v.position <= 0)
            continue;
        v.stream->read(m_scratch.data(), static_cast<std::size_t>(frames));
        for (int f = 0; f < frames; ++f) {
            // Equal power: sin on the way in, the same curve backwards on the way out.
            double gain = std::sin(v.position * std::numbers::pi / 2) * m_musicVolume;
            for (int c = 0; c < outputChannels; ++c)
                m_sum[static_cast<std::size_t>(f) * outputChannels + c]
                    += static_cast<float>(gain) * m_scratch[static_cast<std::size_t>(f) * outputChannels + c];
            v.position = std::clamp(v.position + (v.fadingOut ? -v.step : v.step), 0.0, 1.0);
        }
    }
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(m_sum[i], -1.0f, 1.0f) * 32767.0f));
}

} // namespace tovrin
