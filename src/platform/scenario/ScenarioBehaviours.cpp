// Registers the scenario view with the scene file's behaviour names.

#include "platform/scenario/ScenarioView.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

void registerScenarioBehaviours(BehaviourRegistry& registry)
{
    ScenarioView::registerType(registry);
}

} // namespace tovrin
