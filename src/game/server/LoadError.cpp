#include "game/server/LoadError.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void LoadError::registerType(BehaviourRegistry& registry)
{
    registry.define<LoadError>("LoadError");
}

} // namespace tovrin::game
