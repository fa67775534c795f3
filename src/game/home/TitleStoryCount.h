#pragma once
// The home screen's story counter: shows "story_on" each time it becomes active.

#include "platform/scene/Behaviour.h"

namespace tovrin {
class ScenarioEngine;
class Text;
class BehaviourRegistry;
} // namespace tovrin

namespace tovrin::game {

class TitleStoryCount : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    ScenarioEngine& Engine();

protected:
    void onActivate() override;

private:
    ScenarioEngine* m_engine = nullptr;
    Text* m_storyOn = nullptr;
};

} // namespace tovrin::game
