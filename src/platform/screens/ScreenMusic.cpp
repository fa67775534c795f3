#include "platform/screens/ScreenMusic.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/AudioService.h"

namespace tovrin {

void ScreenMusic::registerType(BehaviourRegistry& registry)
{
    registry.define<ScreenMusic>("ScreenMusic").field("music", &ScreenMusic::music);
}

void ScreenMusic::onActivate()
{
    if (auto* audio = services().audio)
        audio->setScreenMusic(this, music);
}

void ScreenMusic::onDeactivate()
{
    if (auto* audio = services().audio)
        audio->clearScreenMusic(this);
}

} // namespace tovrin
