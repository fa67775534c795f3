#pragma once
// The home screen's story counter: shows "story_on" each time it becomes active.

#include "platform/scene/Behaviour.h"

namespace tovrin {
class BehaviourRegistry;
class ScenarioEngine;
class Text;
} // namespace tovrin

namespace tovrin::game {

class TitleStoryCount : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

protected:
    void onActivate() override;

private:
    Text* m_storyOn = nullptr;

    // Services, handed over at creation (see registerType).
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
