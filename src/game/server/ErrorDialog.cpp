/*
 * Registers this screen with the log as a required service and the dialog and asset services as
 * optional.
 */
#include "game/server/ErrorDialog.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void ErrorDialog::registerType(BehaviourRegistry& registry)
{
    registry.define<ErrorDialog>("ErrorDialog")
        .needs(&ErrorDialog::m_log)
        .canUse(&ErrorDialog::m_dialog, &ErrorDialog::m_assets);
}

} // namespace tovrin::game
