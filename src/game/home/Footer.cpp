#include "game/home/Footer.h"

#include "game/home/Header.h"
#include "game/home/TitleView.h"
#include "game/story/PlayGame.h"
#include "game/story/Quiz.h"
#include "game/support/Support.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"
#include "platform/services/Log.h"

namespace tovrin::game {

namespace {

bool objectActive(const Component* screen)
{
    return screen && screen->object().activeInHierarchy();
}
bool objectActive(const SceneObject* object)
{
    return object && object->activeInHierarchy();
}

} // namespace

void Footer::registerType(BehaviourRegistry& registry)
{
    registry.define<Footer>("Footer")
        .needs(&Footer::m_engine)
        .canUse(&Footer::m_log)
        .ref("title", &Footer::title)
        .ref("omoide", &Footer::omoide)
        .ref("omoidePlayGame", &Footer::omoidePlayGame)
        .ref("selections", &Footer::selections)
        .ref("support", &Footer::support)
        .ref("config", &Footer::config)
        .ref("playGame", &Footer::playGame)
        .ref("storyEnd", &Footer::storyEnd)
        .ref("StorySiren", &Footer::StorySiren)
        .ref("header", &Footer::header)
        .ref("selectChara", &Footer::selectChara)
        .ref("quiz", &Footer::quiz)
        .handler("tapTitleButton", &Footer::tapTitleButton)
        .handler("tapOmoideButton", &Footer::tapOmoideButton)
        .handler("tapSelectCharaButton", &Footer::tapSelectCharaButton)
        .handler("tapSupportButton", &Footer::tapSupportButton);
}

void Footer::onFirstStart()
{
    buttonArea = object().scene()->FindActive("BottunArea");
    auto tab = [&](const char* name) -> Button* {
        auto* child = buttonArea ? buttonArea->Find(name) : nullptr;
        return child ? child->component<Button>() : nullptr;
    };
    titleButton = tab("TitleButton");
    omoideButton = tab("OmoideButton");
    selectCharaButton = tab("SelectChara");
    supportButton = tab("Support");
    if (!titleButton || !omoideButton || !selectCharaButton || !supportButton) {
        if (m_log)
            m_log->error("Footer: the tab bar BottunArea with TitleButton, OmoideButton, SelectChara and "
                         "Support buttons was not found among the active objects");
    }
    fromGamenCheck();
}

void Footer::onFrame()
{
    fromGamenCheck();
}

void Footer::fromGamenCheck()
{
    auto follow = [](Button* tab, bool screenShown) {
        if (tab)
            tab->setInteractable(!screenShown);
    };
    follow(titleButton, objectActive(title));
    follow(omoideButton, objectActive(omoide));
    follow(selectCharaButton, objectActive(selections));
    follow(supportButton, objectActive(support));
}

void Footer::closes()
{
    if (objectActive(title))
        title->Close();
    if (objectActive(header))
        header->Close();
    if (objectActive(omoide))
        omoide->Close();
    if (objectActive(omoidePlayGame)) {
        if (!m_engine->IsScenarioEnded())
            m_engine->EndScenario();
        omoidePlayGame->SetActive(false);
    }
    if (objectActive(support)) {
        support->popUpClose();
        support->Close();
    }
    if (storyEnd && storyEnd->isActiveAndEnabled())
        storyEnd->Close();
    if (StorySiren && StorySiren->isActiveAndEnabled())
        StorySiren->Close();
    if (objectActive(selections))
        selections->Close();
    if (objectActive(selectChara))
        selectChara->Close();
    if (objectActive(playGame))
        playGame->Close();
    if (objectActive(config))
        config->Close();
    if (quiz && quiz->isActiveAndEnabled())
        quiz->stop();
}

void Footer::tapTitleButton()
{
    closes();
    if (title)
        title->Open();
}

void Footer::tapOmoideButton()
{
    closes();
    if (omoide)
        omoide->Open();
}

void Footer::tapSelectCharaButton()
{
    closes();
    if (selections)
        selections->Open();
}

void Footer::tapSupportButton()
{
    closes();
    if (support)
        support->Open();
}

} // namespace tovrin::game
