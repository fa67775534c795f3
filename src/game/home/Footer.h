#pragma once
// The tab bar at the bottom of the screen: home, memories, route selection and
// support. A tab closes every screen the footer knows that is open, in a fixed
// order, then opens its own screen; the tab of the screen being shown cannot
// be tapped. Opened by the home screen; only the advert flow closes it.

#include "platform/scene/View.h"

namespace tovrin {
class BehaviourRegistry;
class Button;
class Log;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class TitleView;
class Header;
class PlayGame;
class Support;
class Quiz;

class Footer : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    void fromGamenCheck();
    void closes();
    void tapTitleButton();
    void tapOmoideButton();
    void tapSelectCharaButton();
    void tapSupportButton();

protected:
    void onFirstStart() override;
    void onFrame() override;

private:
    TitleView* m_title = nullptr;
    View* m_omoide = nullptr;
    SceneObject* m_omoidePlayGame = nullptr;
    View* m_selections = nullptr;
    Support* m_support = nullptr;
    View* m_config = nullptr;
    PlayGame* m_playGame = nullptr;
    View* m_storyEnd = nullptr;
    View* m_StorySiren = nullptr;
    Header* m_header = nullptr;
    // The character selection, opened from the home screen: closed with the
    // others so that it does not stay over the screen a tab opens.
    View* m_selectChara = nullptr;
    // The quiz: a tab leaves its screen open but ends a quiz that is playing,
    // whose scenario would otherwise stay over the screen the tab opens.
    Quiz* m_quiz = nullptr;
    SceneObject* m_buttonArea = nullptr;
    Button* m_titleButton = nullptr;
    Button* m_omoideButton = nullptr;
    Button* m_selectCharaButton = nullptr;
    Button* m_supportButton = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
