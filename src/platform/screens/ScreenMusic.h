#pragma once
// A screen's music, set in the scene: while the object with this behaviour
// is active its `music` plays (unless a scenario is running), and the screen
// activated last wins. The home screen, the title and the memories name
// theirs this way, so no screen's music is written in code.

#include "platform/scene/Behaviour.h"

#include <string>

namespace tovrin {

class AudioService;
class BehaviourRegistry;

class ScreenMusic : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    // The music this screen asks for (for `tovrin lint`).
    const std::string& music() const { return m_music; }

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    // A music name of the audio catalogue; empty: silence on this screen.
    std::string m_music;

    // Services, handed over at creation (see registerType).
    AudioService* m_audio = nullptr;
};

} // namespace tovrin
