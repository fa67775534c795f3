/*
 * Collects the registration functions of the game's subsystems behind one call that fills the
 * given registry. ScriptedGame passes that call to its Runtime.
 */
#include "game/GameBehaviours.h"

namespace tovrin::game {

// Each subsystem registers its own screens (<subsystem>/<Subsystem>Behaviours.cpp).
void registerStoryBehaviours(BehaviourRegistry& registry);
// These declarations stand in for headers, so each must match its definition in name, namespace
// and parameter, or linking fails. A new subsystem needs both a declaration here and a call below.
void registerChoiceBehaviours(BehaviourRegistry& registry);
void registerHomeBehaviours(BehaviourRegistry& registry);
void registerMemoriesBehaviours(BehaviourRegistry& registry);
void registerOnboardingBehaviours(BehaviourRegistry& registry);
void registerSupportBehaviours(BehaviourRegistry& registry);
void registerServerBehaviours(BehaviourRegistry& registry);

void registerGameBehaviours(BehaviourRegistry& registry)
{
    registerStoryBehaviours(registry);
    registerChoiceBehaviours(registry);
    registerHomeBehaviours(registry);
    registerMemoriesBehaviours(registry);
    registerOnboardingBehaviours(registry);
    registerSupportBehaviours(registry);
    registerServerBehaviours(registry);
}

} // namespace tovrin::game
