#include "platform/screens/ScreenMusic.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/AudioService.h"

namespace tovrin {

void ScreenMusic::registerType(BehaviourRegistry& registry)
{
    registry.define<ScreenMusic>("ScreenMusic")
        .canUse(&ScreenMusic::m_audio)
        .field("music", &ScreenMusic::m_music);
}

void ScreenMusic::onActivate()
{
    if (auto* audio = m_audio)
        audio->setScreenMusic(this, m_music);
}

void ScreenMusic::onDeactivate()
{
    if (auto* audio = m_audio)
        audio->clearScreenMusic(this);
}

} // namespace tovrin
