// Registers the screens of this subsystem with the scene file's names.

#include "game/memories/Omoide.h"
#include "game/memories/OmoidePlayGame.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerMemoriesBehaviours(BehaviourRegistry& registry)
{
    Omoide::registerType(registry);
    OmoidePlayGame::registerType(registry);
}

} // namespace tovrin::game
