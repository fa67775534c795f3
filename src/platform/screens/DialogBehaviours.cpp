// Registers the system dialog with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"
#include "platform/screens/SystemDialogView.h"

namespace tovrin {

void registerDialogBehaviours(BehaviourRegistry& registry)
{
    SystemDialogView::registerType(registry);
}

} // namespace tovrin
