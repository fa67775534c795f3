/*
 * Gives the audio service the scene's music name on activation and takes it back on deactivation,
 * with this behaviour itself as the key of both calls.
 */
#include "platform/screens/ScreenMusic.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/AudioService.h"

namespace tovrin {

void ScreenMusic::registerType(BehaviourRegistry& registry)
{
    registry.define<ScreenMusic>("ScreenMusic")
        .needs(&ScreenMusic::m_audio)

        .field("music", &ScreenMusic::m_music);
}

void ScreenMusic::onActivate()
{
    m_audio->setScreenMusic(this, m_music);
}

void ScreenMusic::onDeactivate()
{
    m_audio->clearScreenMusic(this);
}

} // namespace tovrin
