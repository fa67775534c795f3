/*
 * One tap runs the whole hand-over in order: the date is stamped, the start view closes, and one
 * of two views opens, chosen by a flag.
 */
#include "game/onboarding/StartTitle.h"

#include "game/onboarding/TutorialStory.h"
#include "game/state/DateTimeText.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void StartTitle::registerType(BehaviourRegistry& registry)
{
    registry.define<StartTitle>("StartTitle")
        .needs(&StartTitle::m_engine, &StartTitle::m_log, &StartTitle::m_clock)

        .ref("startTitle", &StartTitle::m_startTitle)
        .ref("title", &StartTitle::m_title)
        .ref("tutorialStory", &StartTitle::m_tutorialStory)
        .handler("TapStartButton", &StartTitle::TapStartButton);
}

void StartTitle::TapStartButton()
{
    auto& params = m_engine->params();
    params.SetParam("login_date", DateTimeText::format(m_clock->nowSeconds()));
    if (m_startTitle)
        m_startTitle->Close();

    // Only read here; CreateAccount::recName clears it once a name is confirmed, and until then a
    // tap keeps leading to the tutorial story.
    if (params.GetBool("tutorialStoryFlag")) {
        if (!m_tutorialStory) {
            m_log->error("StartTitle: no tutorial story view set up in the scene");
            return;
        }
        // The view is opened before its story starts, and the null check above must stay ahead of
        // both calls.
        m_tutorialStory->Open();
        m_tutorialStory->startTutorialStory(1);
    } else if (m_title) {
        m_title->Open();
    } else {
        m_log->error("StartTitle: no home screen set up in the scene");
    }
}

} // namespace tovrin::game
