#pragma once
// What plays the sound: one back-end per front-end (SDL's audio device in the window,
// Web Audio in the browser). AudioService decides what should play and when;
// a back-end only carries it out, and is told again whenever anything
// changes, so it keeps no rules of its own. All calls come from the frame
// thread. A run without a back-end (the terminal, play scripts, tests) is
// silent; AudioService still keeps its state and captions.

namespace tovrin {

struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts `clip` as the music, looping without a gap; the music playing
    // before fades out over `fadeSeconds` while the new one fades in.
    virtual void playMusic(const AudioClip& clip, double fadeSeconds) = 0;
    // Fades the music out over `fadeSeconds` (0: at once).
    virtual void stopMusic(double fadeSeconds) = 0;
    // Plays a sound once, over the music and any other sounds.
    virtual void playSound(const AudioClip& clip) = 0;
    // Linear gains from 0 to 1 for the music and for the sounds (the master
    // volume and the mute switch already applied).
    virtual void setVolumes(double music, double sounds) = 0;
    // Pauses everything (music and sounds) or goes on from where it stood.
    virtual void setPaused(bool paused) = 0;
};

} // namespace tovrin
