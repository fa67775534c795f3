#include "game/memories/OmoidePlayGame.h"

#include "game/memories/Omoide.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Toggle.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void OmoidePlayGame::registerType(BehaviourRegistry& registry)
{
    registry.define<OmoidePlayGame>("OmoidePlayGame")
        .needs(&OmoidePlayGame::m_engine, &OmoidePlayGame::m_log)

        .ref("omoide", &OmoidePlayGame::m_omoide)
        .ref("checkSkip", &OmoidePlayGame::m_checkSkip)
        .ref("checkAuto", &OmoidePlayGame::m_checkAuto)
        .handler("OnTapSkip", &OmoidePlayGame::OnTapSkip)
        .handler("OnTapAuto", &OmoidePlayGame::OnTapAuto);
}

void OmoidePlayGame::StartPlay(std::string storyLabel)
{
    if (!object().activeSelf())
        object().SetActive(true);
    if (!m_loveAtStart) {
        auto& params = m_engine->params();
        m_loveAtStart = params.GetInt("love_guage");
        params.SetParam("omoide_love_guage", *m_loveAtStart);
        params.SetParam("omoide_playing", true);
    }
    m_engine->SetSkipMode(false);
    if (m_checkSkip)
        m_checkSkip->setIsOn(false);
    m_engine->SetAutoPage(false);
    if (m_checkAuto)
        m_checkAuto->setIsOn(false);
    StartRoutine(CoTalk(std::move(storyLabel)));
}

Routine OmoidePlayGame::CoTalk(std::string scenarioLabel)
{
    m_engine->StartScenario(scenarioLabel);
    while (!m_engine->IsScenarioEnded())
        co_await NextFrame {};
    m_engine->SetSkipMode(false);
    m_engine->SetAutoPage(false);
    // Deactivating stops this routine at its next wait; the steps below run
    // on in this frame.
    object().SetActive(false);
    putAffectionBack();
    if (m_omoide)
        m_omoide->Open();
    else
        m_log->error("OmoidePlayGame: no memories screen set up in the scene");
}

void OmoidePlayGame::onCreate()
{
    // A replay the last run did not finish (the app was closed during it):
    // its scenario's changes to affection must not stay either.
    auto& params = m_engine->params();
    if (!params.has("omoide_playing") || !params.GetBool("omoide_playing"))
        return;
    params.SetParam("love_guage", params.GetInt("omoide_love_guage"));
    params.SetParam("omoide_playing", false);
    m_log->info("OmoidePlayGame: the last replay was left unfinished; affection put back");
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
    auto& params = m_engine->params();
    params.SetParam("love_guage", *m_loveAtStart);
    params.SetParam("omoide_playing", false);
    m_loveAtStart.reset();
}

void OmoidePlayGame::OnTapSkip(bool isOn)
{
    m_engine->SetSkipMode(isOn);
}

void OmoidePlayGame::OnTapAuto(bool isOn)
{
    m_engine->SetAutoPage(isOn);
}

} // namespace tovrin::game
