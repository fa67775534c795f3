#pragma once
// Registers every behaviour of the game with the scene file's names.

namespace tovrin {
class BehaviourRegistry;
}

namespace tovrin::game {

void registerGameBehaviours(BehaviourRegistry& registry);

} // namespace tovrin::game
