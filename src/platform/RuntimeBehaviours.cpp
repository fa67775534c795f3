// The runtime's own behaviours and screens, registered by name for the scene
// file. Each area registers its own; this file only lists the areas.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerScenarioBehaviours(BehaviourRegistry& registry); // screens/ScenarioBehaviours.cpp
void registerStartupBehaviours(BehaviourRegistry& registry); // screens/StartupBehaviours.cpp
void registerAdvertBehaviours(BehaviourRegistry& registry); // screens/AdvertBehaviours.cpp
void registerDialogBehaviours(BehaviourRegistry& registry); // screens/DialogBehaviours.cpp
void registerAudioBehaviours(BehaviourRegistry& registry); // screens/AudioBehaviours.cpp

void registerRuntimeBehaviours(BehaviourRegistry& registry)
{
    registerScenarioBehaviours(registry);
    registerStartupBehaviours(registry);
    registerAdvertBehaviours(registry);
    registerDialogBehaviours(registry);
    registerAudioBehaviours(registry);
}

} // namespace tovrin
