/*
 * Decides which music and sounds play and passes the outcome to a back-end when one is set.
 * Requests for music only change the stored wishes; refreshMusic picks the winner and compares it
 * with m_playing, so the back-end hears only of changes. Named sounds go out at once, while
 * interface events wait as a single rank until flushInterface. As this state is kept without a
 * back-end too, setBackend can bring a new one up to date.
 */
#include "platform/services/AudioService.h"

#include "platform/services/AudioBackend.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <algorithm>
#include <utility>

namespace tovrin {

AudioService::AudioService(Log& log)
    : m_log(log)
{ }

// The catalogue is replaced even when there were problems, so a missing or unparsable file leaves
// an empty one and the music stops.
void AudioService::load(const std::filesystem::path& audioDir)
{
    std::vector<std::string> problems;
    auto catalogue = AudioCatalogue::load(audioDir, problems);
    for (auto& p : problems)
        m_log.warning("audio: " + p);
    setCatalogue(std::move(catalogue));
}

void AudioService::setCatalogue(AudioCatalogue catalogue)
{
    m_catalogue = std::move(catalogue);
    m_warned.clear();
    // A clip of the old catalogue may be playing; start over with the new one.
    if (!m_playing.empty() && m_backend)
        m_backend->stopMusic(0);
    // With m_playing empty, refreshMusic starts the wanted music again even if its name is
    // unchanged.
    m_playing.clear();
    refreshMusic();
}

void AudioService::setBackend(AudioBackend* backend)
{
    m_backend = backend;
    if (!m_backend)
        return;
    // Volumes and the pause state go first, so the music does not start at the wrong loudness or
    // during a pause.
    pushVolumes();
    m_backend->setPaused(paused());
    if (const AudioClip* clip = m_catalogue.music(m_playing))
        m_backend->playMusic(*clip, 0);
}

void AudioService::applySettings(const Settings& settings)
{
    auto share = [](double percent) { return std::clamp(percent, 0.0, 100.0) / 100.0; };
    // Muting only zeroes the gains; the music runs on. With master 50 and music 80, the music gain
    // is 0.5 * 0.8 = 0.4.
    double all = settings.muted ? 0.0 : share(settings.masterVolume);
    m_music = all * share(settings.musicVolume);
    m_sounds = all * share(settings.soundVolume);
    pushVolumes();
}

void AudioService::pushVolumes()
{
    if (m_backend)
        m_backend->setVolumes(m_music, m_sounds);
}

void AudioService::setScenarioMusic(std::optional<std::string> name)
{
    if (name == m_scenarioMusic)
        return;
    m_scenarioMusic = std::move(name);
    refreshMusic();
}

void AudioService::setScreenMusic(const void* owner, const std::string& name)
{
    // The owner is only compared as an address. Setting its music again moves it to the end, where
    // it wins over the other screens.
    std::erase_if(m_screens, [&](auto& entry) { return entry.first == owner; });
    m_screens.emplace_back(owner, name);
    refreshMusic();
}

void AudioService::clearScreenMusic(const void* owner)
{
    auto before = m_screens.size();
    std::erase_if(m_screens, [&](auto& entry) { return entry.first == owner; });
    if (m_screens.size() != before)
        refreshMusic();
}

void AudioService::refreshMusic()
{
    std::string wanted;
    // A scenario name that is set but empty still wins here and means silence; only an unset one
    // lets the screens' music through.
    if (m_scenarioMusic)
        wanted = *m_scenarioMusic;
    else if (!m_screens.empty())
        wanted = m_screens.back().second;
    const AudioClip* clip = wanted.empty() ? nullptr : m_catalogue.music(wanted);
    if (!wanted.empty() && !clip) {
        warnOnce("audio: no music named \"" + wanted + "\" in the audio catalogue; none plays");
        wanted.clear();
    }
    if (wanted == m_playing)
        return;
    m_playing = wanted;
    if (!clip) {
        if (m_backend)
            m_backend->stopMusic(m_catalogue.fadeOutSeconds());
        return;
    }
    if (m_backend)
        m_backend->playMusic(*clip, m_catalogue.crossfadeSeconds());
    if (onCaption && !clip->title.empty())
        onCaption(caption(*clip));
}

void AudioService::playSound(const std::string& name)
{
    const AudioClip* clip = m_catalogue.sound(name);
    if (!clip) {
        warnOnce("audio: no sound named \"" + name + "\" in the audio catalogue");
        return;
    }
    if (paused())
        return;
    m_played.push_back(name);
    if (m_backend)
        m_backend->playSound(*clip);
    if (onCaption && !clip->title.empty())
        onCaption(caption(*clip));
}

void AudioService::playInterface(const std::string& event)
{
    // The events are listed from the plainest to the most telling.
    const auto& events = AudioCatalogue::interfaceEvents();
    auto it = std::find(events.begin(), events.end(), event);
    if (it == events.end())
        return;
    // A button (0) and a ticket (3) before the same flush leave 3, so only the ticket sounds.
    m_pendingInterface = std::max(m_pendingInterface, static_cast<int>(it - events.begin()));
}

void AudioService::flushInterface()
{
    if (m_pendingInterface < 0)
        return;
    const AudioClip* clip = m_catalogue.interfaceSound(AudioCatalogue::interfaceEvents()[m_pendingInterface]);
    // Cleared before the checks below, so an event that falls in a pause is dropped, not played
    // late.
    m_pendingInterface = -1;
    if (!clip || paused())
        return;
    m_played.push_back(clip->name);
    if (m_backend)
        m_backend->playSound(*clip);
}

std::vector<std::string> AudioService::takePlayedSounds()
{
    return std::exchange(m_played, {});
}

void AudioService::setPaused(PauseReason reason, bool on)
{
    bool was = paused();
    if (on)
        m_pauses |= static_cast<unsigned>(reason);
    else
        m_pauses &= ~static_cast<unsigned>(reason);
    // Several reasons can hold at once, so the back-end is told only when the overall state
    // changes.
    if (paused() != was && m_backend)
        m_backend->setPaused(paused());
}

void AudioService::warnOnce(const std::string& text)
{
    // refreshMusic can meet the same missing name many times; setCatalogue empties this list so
    // that a new catalogue is reported afresh.
    if (std::find(m_warned.begin(), m_warned.end(), text) != m_warned.end())
        return;
    m_warned.push_back(text);
    m_log.warning(text);
}

} // namespace tovrin
