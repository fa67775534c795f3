// Registers the screens of this subsystem with the scene file's names.

#include "game/story/Characters.h"
#include "game/story/PlayGame.h"
#include "game/story/Quiz.h"
#include "game/story/StoryEnd.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

void registerStoryBehaviours(BehaviourRegistry& registry)
{
    PlayGame::registerType(registry);
    Characters::registerType(registry);
    StoryEnd::registerType(registry);
    Quiz::registerType(registry);
}

} // namespace tovrin::game
