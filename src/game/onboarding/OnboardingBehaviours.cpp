// Registers the screens of this subsystem with the scene file's names.

#include "game/onboarding/CreateAccount.h"
#include "game/onboarding/StartTitle.h"
#include "game/onboarding/Tutorial.h"
#include "game/onboarding/TutorialStory.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerOnboardingBehaviours(BehaviourRegistry& registry)
{
    StartTitle::registerType(registry);
    TutorialStory::registerType(registry);
    CreateAccount::registerType(registry);
    Tutorial::registerType(registry);
}

} // namespace tovrin::game
