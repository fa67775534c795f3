#pragma once
// The data set's music and sounds, read from audio/audio.json: each name has a
// file under audio/, a title (the caption the terminal shows when it starts)
// and a gain; the interface sounds (a button tap, the page turn, a choice, a
// ticket spent, a reward) name one of the sounds each, and the fade lengths
// are set there too. AudioService plays by these names; `tovrin lint` checks
// the names the scenarios and the scene use against it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tovrin {

// One piece of music or one sound.
struct AudioClip {
    std::string name;
    std::string file; // relative to the audio folder (the web build fetches it so)
    std::filesystem::path path; // the file on disk
    std::string title; // the caption; empty: none
    double gain = 1.0; // 0..1, applied on top of the volume settings
};

class AudioCatalogue {
public:
    // Reads audio.json in `audioDir`. A missing file gives an empty catalogue
    // and no problem (a data set without sound); a broken one gives the
    // problems with the file name and what was wrong, and keeps what was read.
    static AudioCatalogue load(const std::filesystem::path& audioDir, std::vector<std::string>& problems);
    static AudioCatalogue parse(const std::string& text, const std::filesystem::path& audioDir,
        const std::string& fileName, std::vector<std::string>& problems);

    const AudioClip* music(const std::string& name) const;
    const AudioClip* sound(const std::string& name) const;
    // The sound of an interface event ("button", "page", "choice", "ticket",
    // "reward"); null when the data gives it none.
    const AudioClip* interfaceSound(const std::string& event) const;

    const std::map<std::string, AudioClip>& allMusic() const { return m_music; }
    const std::map<std::string, AudioClip>& allSounds() const { return m_sounds; }
    const std::map<std::string, std::string>& interfaceSounds() const { return m_interface; }
    // The interface events the runtime and the game play.
    static const std::vector<std::string>& interfaceEvents();

    double crossfadeSeconds() const { return m_crossfade; }
    double fadeOutSeconds() const { return m_fadeOut; }

private:
    std::map<std::string, AudioClip> m_music;
    std::map<std::string, AudioClip> m_sounds;
    std::map<std::string, std::string> m_interface;
    double m_crossfade = 1.5;
    double m_fadeOut = 1.0;
};

} // namespace tovrin
