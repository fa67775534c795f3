/*
 * Registers this screen by name, demanding the log and accepting absent dialog and asset services.
 */
#include "game/server/LoadError.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void LoadError::registerType(BehaviourRegistry& registry)
{
    registry.define<LoadError>("LoadError")
        .needs(&LoadError::m_log)
        .canUse(&LoadError::m_dialog, &LoadError::m_assets);
}

} // namespace tovrin::game
