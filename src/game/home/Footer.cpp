/*
 * Switches between the main screens from a bar of four tabs. A tap first runs closes(), which
 * shuts whatever is showing, and then opens the tab's own screen. The tab buttons hold no state of
 * their own: fromGamenCheck() derives it every frame from which screens are active, so the bar
 * also follows screens opened or closed elsewhere. Buttons and screens may be missing; their steps
 * are then skipped.
 */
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

// A null pointer counts as not shown, so callers can use the screen without a check of their own
// once this returns true. The overload below does the same for plain scene objects.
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
        .needs(&Footer::m_engine, &Footer::m_log)

        .ref("title", &Footer::m_title)
        .ref("omoide", &Footer::m_omoide)
        .ref("omoidePlayGame", &Footer::m_omoidePlayGame)
        .ref("selections", &Footer::m_selections)
        .ref("support", &Footer::m_support)
        .ref("config", &Footer::m_config)
        .ref("playGame", &Footer::m_playGame)
        .ref("storyEnd", &Footer::m_storyEnd)
        .ref("StorySiren", &Footer::m_StorySiren)
        .ref("header", &Footer::m_header)
        .ref("selectChara", &Footer::m_selectChara)
        .ref("quiz", &Footer::m_quiz)
        .handler("tapTitleButton", &Footer::tapTitleButton)
        .handler("tapOmoideButton", &Footer::tapOmoideButton)
        .handler("tapSelectCharaButton", &Footer::tapSelectCharaButton)
        .handler("tapSupportButton", &Footer::tapSupportButton);
}

void Footer::onFirstStart()
{
    // Only active objects are searched, so the bar must be active by the first start. A tab that
    // is not found stays null, which is logged once and then passed over by fromGamenCheck().
    m_buttonArea = object().scene()->FindActive("BottunArea");
    auto tab = [&](const char* name) -> Button* {
        auto* child = m_buttonArea ? m_buttonArea->Find(name) : nullptr;
        return child ? child->component<Button>() : nullptr;
    };
    m_titleButton = tab("TitleButton");
    m_omoideButton = tab("OmoideButton");
    m_selectCharaButton = tab("SelectChara");
    m_supportButton = tab("Support");
    if (!m_titleButton || !m_omoideButton || !m_selectCharaButton || !m_supportButton) {
        m_log->error("Footer: the tab bar BottunArea with TitleButton, OmoideButton, SelectChara and "
                     "Support buttons was not found among the active objects");
    }
    // Sets the tabs right at once instead of leaving them until the first onFrame().
    fromGamenCheck();
}

void Footer::onFrame()
{
    fromGamenCheck();
}

void Footer::fromGamenCheck()
{
    // The tab of a shown screen cannot be tapped: with the title screen showing, its tab is off,
    // and the other three are on as long as their screens are hidden.
    auto follow = [](Button* tab, bool screenShown) {
        if (tab)
            tab->setInteractable(!screenShown);
    };
    follow(m_titleButton, objectActive(m_title));
    follow(m_omoideButton, objectActive(m_omoide));
    follow(m_selectCharaButton, objectActive(m_selections));
    follow(m_supportButton, objectActive(m_support));
}

// Shuts every screen that is showing, the header included, but not the footer itself. The checks
// keep Close() from being called on screens that are already hidden.
void Footer::closes()
{
    if (objectActive(m_title))
        m_title->Close();
    if (objectActive(m_header))
        m_header->Close();
    if (objectActive(m_omoide))
        m_omoide->Close();
    if (objectActive(m_omoidePlayGame)) {
        // A scenario still running is ended first, since hiding the object alone does not tell the
        // engine to stop it.
        if (!m_engine->IsScenarioEnded())
            m_engine->EndScenario();
        m_omoidePlayGame->SetActive(false);
    }
    if (objectActive(m_support)) {
        // The pop-up is closed along with its screen, so it is not left open for the next visit.
        m_support->popUpClose();
        m_support->Close();
    }
    if (m_storyEnd && m_storyEnd->isActiveAndEnabled())
        m_storyEnd->Close();
    if (m_StorySiren && m_StorySiren->isActiveAndEnabled())
        m_StorySiren->Close();
    if (objectActive(m_selections))
        m_selections->Close();
    if (objectActive(m_selectChara))
        m_selectChara->Close();
    if (objectActive(m_playGame))
        m_playGame->Close();
    if (objectActive(m_config))
        m_config->Close();
    if (m_quiz && m_quiz->isActiveAndEnabled())
        m_quiz->stop();
}

void Footer::tapTitleButton()
{
    // The order matters in each tap handler: closes() also covers the tab's own screen, so opening
    // it first would get it closed again.
    closes();
    if (m_title)
        m_title->Open();
}

void Footer::tapOmoideButton()
{
    closes();
    if (m_omoide)
        m_omoide->Open();
}

void Footer::tapSelectCharaButton()
{
    closes();
    if (m_selections)
        m_selections->Open();
}

void Footer::tapSupportButton()
{
    closes();
    if (m_support)
        m_support->Open();
}

} // namespace tovrin::game
