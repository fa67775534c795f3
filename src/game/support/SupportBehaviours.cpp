// Registers the screens of this subsystem with the scene file's names.

#include "game/support/Support.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerSupportBehaviours(BehaviourRegistry& registry)
{
    Support::registerType(registry);
}

} // namespace tovrin::game
