// Registers the scenario view with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerScenarioBehaviours(BehaviourRegistry& registry) { }

} // namespace tovrin
