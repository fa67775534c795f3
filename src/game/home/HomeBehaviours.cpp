// Registers the screens of this subsystem with the scene file's names.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerHomeBehaviours(BehaviourRegistry& registry) { }

} // namespace tovrin::game
