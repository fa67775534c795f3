// Registers the screens of this subsystem with the scene file's names.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerMemoriesBehaviours(BehaviourRegistry& registry) { }

} // namespace tovrin::game
