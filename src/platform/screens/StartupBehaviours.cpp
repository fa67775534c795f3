// Registers the splash screen and the configuration screen with the scene file's behaviour names.

#include "platform/scene/BehaviourRegistry.h"
#include "platform/screens/Config.h"
#include "platform/screens/Splash.h"

namespace tovrin {

void registerStartupBehaviours(BehaviourRegistry& registry)
{
    Splash::registerType(registry);
    Config::registerType(registry);
}

} // namespace tovrin
