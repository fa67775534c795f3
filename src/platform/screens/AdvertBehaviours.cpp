// Registers the advert view with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"
#include "platform/screens/AdvertView.h"

namespace tovrin {

void registerAdvertBehaviours(BehaviourRegistry& registry)
{
    AdvertView::registerType(registry);
}

} // namespace tovrin
