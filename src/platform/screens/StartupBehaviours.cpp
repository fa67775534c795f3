// Registers the splash screen and the configuration screen with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerStartupBehaviours(BehaviourRegistry& registry) { }

} // namespace tovrin
