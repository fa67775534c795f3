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
    registry.define<Quiz>("Quiz").ref("title", &Quiz::title).handler("OnTapBack", &Quiz::OnTapBack);
}

ScenarioEngine& Quiz::Engine()
{
    if (!m_engine)
        m_engine = services().scenario;
    return *m_engine;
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
    m_startFrame = object().scene() ? object().scene()->frameIndex() : 0;
    character = Engine().params().GetInt("chara_id");
    if (auto* back = object().Find("BackButton"))
        back->SetActive(false);
    if (auto* message = object().Find("Message"))
        message->SetActive(false);
    if (character == quizRoute)
        StartRoutine(CoTalk(quizLabel));
    else
        showWayBack(noQuizText);
}

Routine Quiz::CoTalk(std::string scenarioLabel)
{
    Engine().StartScenario(scenarioLabel);
    while (!Engine().IsScenarioEnded())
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
    if (routineCount() > 0 && !Engine().IsScenarioEnded())
        Engine().EndScenario();
    StopAllRoutines();
}

void Quiz::OnTapBack()
{
    Close();
    if (!title) {
        if (auto* log = services().log)
            log->error("Quiz: no home screen is set in the scene");
        return;
    }
    if (auto* view = title->component<View>())
        view->Open();
    else
        title->SetActive(true);
}

} // namespace tovrin::game
