// Registers the screens of this subsystem with the scene file's names.

#include "game/server/ErrorDialog.h"
#include "game/server/FileLoadErrorDialog.h"
#include "game/server/LoadError.h"
#include "game/server/LoadWaitView.h"
#include "game/server/LogWriter.h"
#include "game/server/UpdateCheck.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerServerBehaviours(BehaviourRegistry& registry)
{
    UpdateCheck::registerType(registry);
    LogWriter::registerType(registry);
    ErrorDialog::registerType(registry);
    FileLoadErrorDialog::registerType(registry);
    LoadError::registerType(registry);
    LoadWaitView::registerType(registry);
}

} // namespace tovrin::game
