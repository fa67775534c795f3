#include "game/server/FileLoadErrorDialog.h"

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void FileLoadErrorDialog::registerType(BehaviourRegistry& registry)
{
    registry.define<FileLoadErrorDialog>("FileLoadErrorDialog");
}

} // namespace tovrin::game
