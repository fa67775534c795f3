// Registers the advert view with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerAdvertBehaviours(BehaviourRegistry& registry) { }

} // namespace tovrin
