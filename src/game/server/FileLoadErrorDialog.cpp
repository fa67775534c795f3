/*
 * Makes this screen known to the scene by name; it must get a log, but works without dialog or
 * assets.
 */
#include "game/server/FileLoadErrorDialog.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void FileLoadErrorDialog::registerType(BehaviourRegistry& registry)
{
    registry.define<FileLoadErrorDialog>("FileLoadErrorDialog")
        .needs(&FileLoadErrorDialog::m_log)
        .canUse(&FileLoadErrorDialog::m_dialog, &FileLoadErrorDialog::m_assets);
}

} // namespace tovrin::game
