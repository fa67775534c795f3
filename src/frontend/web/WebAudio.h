#pragma once
// The browser's AudioBackend: passes every call to the page's TovrinAudio
// (tovrin-audio.js, reached as Module.tovrinAudio), which plays through Web
// Audio. The file names are those of the audio catalogue; the page fetches
// them from its audio/ folder. Outside a browser build the calls do nothing.

#include "platform/services/AudioBackend.h"

namespace tovrin {

class WebAudio final : public AudioBackend {
public:
    void playMusic(const AudioClip& clip, double fadeSeconds) override;
    void stopMusic(double fadeSeconds) override;
    void playSound(const AudioClip& clip) override;
    void setVolumes(double music, double sounds) override;
    void setPaused(bool paused) override;
};

} // namespace tovrin
