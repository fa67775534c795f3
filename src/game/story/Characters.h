#pragma once
// The two-in-one panel: starts the story at a fixed route position from a
// button. TwoIsOneStartButtonFromHuujinRaijin() (bound in the scene) takes
// the bonus route 12 from story 1, so its first chapter is 12_1-1. The panel
// (/Canvas/StoryEnd/Characters) is offered by the story end screen once a
// route has been read to its end, since taking the bonus route replaces the
// stored route position.

#include "platform/scene/Behaviour.h"

#include <cstdint>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
} // namespace tovrin

namespace tovrin::game {

class PlayGame;

class Characters : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    // Writes the route position, hides the panel and prepares the chapter.
    void startStoryKyoutuu(std::int32_t new_chara_id, std::int32_t new_story_ld, std::int32_t new_chapter_id);
    void TwoIsOneStartButtonFromHuujinRaijin();

private:
    // ---- Set in the scene ---------------------------------------------------
    PlayGame* m_playGame = nullptr;
    SceneObject* m_CharaSentaku_twoIsOne = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
