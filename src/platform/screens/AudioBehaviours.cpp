// Registers the audio behaviours with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"
#include "platform/screens/ScreenMusic.h"

namespace tovrin {

void registerAudioBehaviours(BehaviourRegistry& registry)
{
    ScreenMusic::registerType(registry);
}

} // namespace tovrin
