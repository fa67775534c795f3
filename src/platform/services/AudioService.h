#pragma once
// The game's music and sounds, by the names of the data set's audio
// catalogue. Owned by the Runtime, which tells it once per frame what the
// scenario wants (its @bgm music while a scenario runs, its @se sounds, page
// turns and choices) and whether the own advert is playing; screens set their
// music through the ScreenMusic behaviour of the scene, the game plays the
// interface sounds of its events (a ticket spent, a reward).
//
// Which music plays: while a scenario runs, the scenario's (none before its
// first @bgm and after "@bgm none"); otherwise the music of the screen whose
// ScreenMusic became active last and still is. So a chapter cut short (the
// scenario ended by a footer tab) hands the music back to the screens at once.
// A change crossfades, silence fades out (lengths from the catalogue).
//
// Everything pauses while the window is hidden and while the advert plays;
// a sound asked for while paused is dropped, not played later.

#include "platform/services/AudioCatalogue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrin {

class AudioBackend;
class Log;
struct Settings;

class AudioService {
public:
    enum class PauseReason : unsigned { WindowHidden = 1, Advert = 2 };

    explicit AudioService(Log& log);

    // Reads the catalogue of the data set's audio folder; problems are logged
    // as warnings (the game plays on with what could be read).
    void load(const std::filesystem::path& audioDir);
    void setCatalogue(AudioCatalogue catalogue);
    const AudioCatalogue& catalogue() const { return m_catalogue; }

    // The back-end that plays (null: silent). It is brought up to date at once.
    void setBackend(AudioBackend* backend);
    // Takes the volumes and the mute switch from the settings.
    void applySettings(const Settings& settings);
    // The gains the back-end is given (0..1), the master volume and mute applied.
    double musicGain() const { return m_music; }
    double soundGain() const { return m_sounds; }

    // ---- Music ----------------------------------------------------------------
    // The scenario's music while one runs (empty: none), nothing when none runs.
    void setScenarioMusic(std::optional<std::string> name);
    // A screen's music: `owner` identifies the screen; the last one set wins
    // until it is cleared.
    void setScreenMusic(const void* owner, const std::string& name);
    void clearScreenMusic(const void* owner);
    // Drops every screen's music without a change of what plays (a scene
    // reload: the new scene's screens set theirs, then refresh() settles it).
    void forgetScreenMusic() { m_screens.clear(); }
    void refresh() { refreshMusic(); }
    // The name of the music playing now (empty: none).
    const std::string& music() const { return m_playing; }

    // ---- Sounds -----------------------------------------------------------------
    // Plays a sound of the catalogue by name; unknown names are logged once.
    void playSound(const std::string& name);
    // Asks for the interface sound of an event ("button", "page", "choice",
    // "ticket", "reward"), if the catalogue gives it one; no caption. One tap
    // may raise several (a choice's option is also a button): the runtime's
    // flushInterface() after the frame plays only the most telling of them.
    void playInterface(const std::string& event);
    void flushInterface();
    // The names of the sounds started, oldest first, since the last call.
    std::vector<std::string> takePlayedSounds();

    // ---- Pausing --------------------------------------------------------------
    void setPaused(PauseReason reason, bool paused);
    bool paused() const { return m_pauses != 0; }

    // ---- Captions -------------------------------------------------------------
    // Called with "♪ title" when music or a sound with a title starts (the
    // terminal prints it for players who cannot hear).
    std::function<void(const std::string&)> onCaption;
    static std::string caption(const AudioClip& clip) { return "♪ " + clip.title; }

private:
    void refreshMusic();
    void pushVolumes();
    void warnOnce(const std::string& text);

    Log& m_log;
    AudioCatalogue m_catalogue;
    AudioBackend* m_backend = nullptr;
    std::optional<std::string> m_scenarioMusic;
    std::vector<std::pair<const void*, std::string>> m_screens; // in the order they were set
    std::string m_playing;
    std::vector<std::string> m_played;
    std::vector<std::string> m_warned;
    int m_pendingInterface = -1; // index into AudioCatalogue::interfaceEvents()
    unsigned m_pauses = 0;
    double m_music = 0.7;
    double m_sounds = 0.8;
};

} // namespace tovrin
