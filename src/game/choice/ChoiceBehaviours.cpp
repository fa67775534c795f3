// Registers the screens of this subsystem with the scene file's names.

#include "game/choice/SelectChara.h"
#include "game/choice/Selections.h"
#include "game/choice/StorySiren.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerChoiceBehaviours(BehaviourRegistry& registry)
{
    Selections::registerType(registry);
    StorySiren::registerType(registry);
    SelectChara::registerType(registry);
}

} // namespace tovrin::game
