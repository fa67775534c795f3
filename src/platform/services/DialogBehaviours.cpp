// Registers the system dialog with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerDialogBehaviours(BehaviourRegistry& registry) { }

} // namespace tovrin
