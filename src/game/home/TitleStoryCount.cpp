#include "game/home/TitleStoryCount.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Text.h"

#include <string>

namespace tovrin::game {

void TitleStoryCount::registerType(BehaviourRegistry& registry)
{
    registry.define<TitleStoryCount>("TitleStoryCount").ref("storyOn", &TitleStoryCount::storyOn);
}

ScenarioEngine& TitleStoryCount::Engine()
{
    if (!engine)
        engine = services().scenario;
    return *engine;
}

void TitleStoryCount::onActivate()
{
    if (storyOn)
        storyOn->setText(std::to_string(Engine().params().GetInt("story_on")));
}

} // namespace tovrin::game
