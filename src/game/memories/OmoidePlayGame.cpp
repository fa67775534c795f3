#include "game/memories/OmoidePlayGame.h"

#include "game/memories/Omoide.h"
#include "platform/scenario/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Toggle.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void OmoidePlayGame::registerType(BehaviourRegistry& registry)
{
    registry.define<OmoidePlayGame>("OmoidePlayGame")
        .ref("omoide", &OmoidePlayGame::m_omoide)
        .ref("checkSkip", &OmoidePlayGame::m_checkSkip)
        .ref("checkAuto", &OmoidePlayGame::m_checkAuto)
        .handler("OnTapSkip", &OmoidePlayGame::OnTapSkip)
        .handler("OnTapAuto", &OmoidePlayGame::OnTapAuto);
}

ScenarioEngine& OmoidePlayGame::Engine()
{
    if (!m_engine)
        m_engine = services().scenario;
    return *m_engine;
}

void OmoidePlayGame::StartPlay(std::string storyLabel)
{
    if (!object().activeSelf())
        object().SetActive(true);
    if (!m_loveAtStart)
        m_loveAtStart = Engine().params().GetInt("love_guage");
    Engine().SetSkipMode(false);
    if (m_checkSkip)
        m_checkSkip->setIsOn(false);
    Engine().SetAutoPage(false);
    if (m_checkAuto)
        m_checkAuto->setIsOn(false);
    StartRoutine(CoTalk(std::move(storyLabel)));
}

Routine OmoidePlayGame::CoTalk(std::string scenarioLabel)
{
    Engine().StartScenario(scenarioLabel);
    while (!Engine().IsScenarioEnded())
        co_await NextFrame {};
    Engine().SetSkipMode(false);
    Engine().SetAutoPage(false);
    // Deactivating stops this routine at its next wait; the steps below run
    // on in this frame.
    object().SetActive(false);
    putAffectionBack();
    if (m_omoide)
        m_omoide->Open();
    else
        services().log->error("OmoidePlayGame: no memories screen set up in the scene");
}

void OmoidePlayGame::onDeactivate()
{
    // Also when the footer ends the replay: the scenario's changes to
    // affection must not stay.
    putAffectionBack();
}

void OmoidePlayGame::putAffectionBack()
{
    if (!m_loveAtStart)
        return;
    Engine().params().SetParam("love_guage", *m_loveAtStart);
    m_loveAtStart.reset();
}

void OmoidePlayGame::OnTapSkip(bool isOn)
{
    Engine().SetSkipMode(isOn);
}

void OmoidePlayGame::OnTapAuto(bool isOn)
{
    Engine().SetAutoPage(isOn);
}

} // namespace tovrin::game
