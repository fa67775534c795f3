#include "game/server/ErrorDialog.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void ErrorDialog::registerType(BehaviourRegistry& registry)
{
    registry.define<ErrorDialog>("ErrorDialog");
}

} // namespace tovrin::game
