// The runtime's own behaviours and screens, registered by name for the scene
// file. Each area registers its own; this file only lists the areas.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerScenarioBehaviours(BehaviourRegistry& registry); // scenario/ScenarioBehaviours.cpp
void registerStartupBehaviours(BehaviourRegistry& registry); // screens/StartupBehaviours.cpp
void registerAdvertBehaviours(BehaviourRegistry& registry); // services/AdvertBehaviours.cpp
void registerDialogBehaviours(BehaviourRegistry& registry); // services/DialogBehaviours.cpp
void registerAudioBehaviours(BehaviourRegistry& registry); // services/AudioBehaviours.cpp

void registerRuntimeBehaviours(BehaviourRegistry& registry)
{
    registerScenarioBehaviours(registry);
    registerStartupBehaviours(registry);
    registerAdvertBehaviours(registry);
    registerDialogBehaviours(registry);
    registerAudioBehaviours(registry);
}

} // namespace tovrin
