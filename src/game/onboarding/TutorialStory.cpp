/*
 * Carries the first run from one view to the next. startTutorialStory() builds the label and
 * TestStart() acts on it; a view the scene did not bind is logged as an error, and this view
 * closes all the same.
 */
#include "game/onboarding/TutorialStory.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void TutorialStory::registerType(BehaviourRegistry& registry)
{
    registry.define<TutorialStory>("TutorialStory")
        .needs(&TutorialStory::m_engine, &TutorialStory::m_log)

        .ref("createAccount", &TutorialStory::m_createAccount)
        .ref("title", &TutorialStory::m_title)
        .handler("startTutorialStory", &TutorialStory::startTutorialStory);
}

void TutorialStory::startTutorialStory(int num)
{
    if (!object().activeSelf())
        object().SetActive(true);
    TestStart("0_0-" + std::to_string(num));
}

void TutorialStory::TestStart(std::string scenarioLabel)
{
    if (scenarioLabel == "0_0-1") {
        if (m_createAccount)
            m_createAccount->Open();
        else
            m_log->error("TutorialStory: no player-name entry set up in the scene");
    }
    if (scenarioLabel == "0_0-2") {
        // Written before the home screen opens, so that anything it reads on opening is already
        // the new state.
        auto& params = m_engine->params();
        params.SetParam("chara_id", 0);
        params.SetParam("last_story_ld", 0);
        params.SetParam("chapter_id", 0);
        params.SetParam("tutorialStoryFlag", false);
        if (m_title)
            m_title->Open();
        else
            m_log->error("TutorialStory: no home screen set up in the scene");
    }
    // Reached for unknown labels too, so no label leaves the view open.
    Close();
}

} // namespace tovrin::game
