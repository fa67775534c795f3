/*
 * Starts the story at a given route position: it stores the position, hides the panel and has
 * PlayGame prepare the turn.
 */
#include "game/story/Characters.h"

#include "game/story/PlayGame.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void Characters::registerType(BehaviourRegistry& registry)
{
    registry.define<Characters>("Characters")
        .needs(&Characters::m_engine, &Characters::m_log)

        .ref("playGame", &Characters::m_playGame)
        .ref("CharaSentaku_twoIsOne", &Characters::m_CharaSentaku_twoIsOne)
        .handler("TwoIsOneStartButtonFromHuujinRaijin", &Characters::TwoIsOneStartButtonFromHuujinRaijin);
}

void Characters::startStoryKyoutuu(
    std::int32_t new_chara_id, std::int32_t new_story_ld, std::int32_t new_chapter_id)
{
    auto& params = m_engine->params();
    // The position goes into the store first, because PlayGame::playStory() takes route, story and
    // chapter from there and not from arguments.
    params.SetParam("chara_id", new_chara_id);
    params.SetParam("last_story_ld", new_story_ld);
    params.SetParam("chapter_id", new_chapter_id);
    if (m_CharaSentaku_twoIsOne)
        m_CharaSentaku_twoIsOne->SetActive(false);
    if (m_playGame)
        m_playGame->startStoryRoutine();
    else
        m_log->error("Characters: no story player is set in the scene");
}

void Characters::TwoIsOneStartButtonFromHuujinRaijin()
{
    // Chapter 0 means that nothing of story 1 has been read, so RouteRules::next() answers with
    // chapter 1 as long as the story has a chapter.
    startStoryKyoutuu(12, 1, 0);
}

} // namespace tovrin::game
