// Registers the scenario view with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"
#include "platform/screens/ScenarioView.h"

namespace tovrin {

void registerScenarioBehaviours(BehaviourRegistry& registry)
{
    ScenarioView::registerType(registry);
}

} // namespace tovrin
