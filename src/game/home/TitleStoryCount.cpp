/*
 * Copies "story_on" into a text on activation only, so a change made while the object stays active
 * shows at the next activation.
 */
#include "game/home/TitleStoryCount.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Text.h"

#include <string>

namespace tovrin::game {

void TitleStoryCount::registerType(BehaviourRegistry& registry)
{
    registry.define<TitleStoryCount>("TitleStoryCount")
        .needs(&TitleStoryCount::m_engine)
        .ref("storyOn", &TitleStoryCount::m_storyOn);
}

void TitleStoryCount::onActivate()
{
    if (m_storyOn)
        m_storyOn->setText(std::to_string(m_engine->params().GetInt("story_on")));
}

} // namespace tovrin::game
