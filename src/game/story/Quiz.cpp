/*
 * Plays the quiz scenario on the route that has it, and otherwise shows a message with a back
 * button. Activation and Open() both lead to start(), which ends a running quiz, reads the current
 * route and then either starts the CoTalk() routine or calls showWayBack(). CoTalk() waits frame
 * by frame for the scenario to end and then shows the same way back.
 */
#include "game/story/Quiz.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

namespace tovrin::game {

void Quiz::registerType(BehaviourRegistry& registry)
{
    registry.define<Quiz>("Quiz")
        .needs(&Quiz::m_engine, &Quiz::m_log)

        .ref("title", &Quiz::m_title)
        .handler("OnTapBack", &Quiz::OnTapBack);
}

void Quiz::onActivate()
{
    start();
}

void Quiz::onOpen()
{
    // Opened while it was open (left by a footer tab, under the home screen):
    // the quiz starts again. An Open() that activated it has just started it.
    if (m_startFrame != object().scene()->frameIndex() || !m_started)
        start();
}

void Quiz::start()
{
    stop();
    m_started = true;
    // Lets onOpen() tell that start() already ran in this frame, so an Open() that activates the
    // screen does not start the quiz twice.
    m_startFrame = object().scene() ? object().scene()->frameIndex() : 0;
    m_character = m_engine->params().GetInt("chara_id");
    if (auto* back = object().Find("BackButton"))
        back->SetActive(false);
    if (auto* message = object().Find("Message"))
        message->SetActive(false);
    if (m_character == quizRoute)
        StartRoutine(CoTalk(quizLabel));
    else
        showWayBack(noQuizText);
}

Routine Quiz::CoTalk(std::string scenarioLabel)
{
    m_engine->StartScenario(scenarioLabel);
    while (!m_engine->IsScenarioEnded())
        co_await NextFrame {};
    showWayBack(quizEndedText);
}

void Quiz::showWayBack(const char* text)
{
    if (auto* message = object().Find("Message")) {
        message->SetActive(true);
        if (auto* t = message->component<Text>())
            t->setText(text);
    }
    if (auto* back = object().Find("BackButton"))
        back->SetActive(true);
}

void Quiz::stop()
{
    // A scenario is ended only while a routine of this screen is alive, so one started elsewhere
    // is left alone. The check comes before StopAllRoutines(), which would take away the count it
    // relies on.
    if (routineCount() > 0 && !m_engine->IsScenarioEnded())
        m_engine->EndScenario();
    StopAllRoutines();
}

void Quiz::OnTapBack()
{
    Close();
    if (!m_title) {
        m_log->error("Quiz: no home screen is set in the scene");
        return;
    }
    if (auto* view = m_title->component<View>())
        view->Open();
    else
        m_title->SetActive(true);
}

} // namespace tovrin::game
