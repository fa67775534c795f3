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

    TitleView* title = nullptr;
    View* omoide = nullptr;
    SceneObject* omoidePlayGame = nullptr;
    View* selections = nullptr;
    Support* support = nullptr;
    View* config = nullptr;
    PlayGame* playGame = nullptr;
    View* storyEnd = nullptr;
    View* StorySiren = nullptr;
    Header* header = nullptr;
    // The character selection, opened from the home screen: closed with the
    // others so that it does not stay over the screen a tab opens.
    View* selectChara = nullptr;
    // The quiz: a tab leaves its screen open but ends a quiz that is playing,
    // whose scenario would otherwise stay over the screen the tab opens.
    Quiz* quiz = nullptr;
    SceneObject* buttonArea = nullptr;
    Button* titleButton = nullptr;
    Button* omoideButton = nullptr;
    Button* selectCharaButton = nullptr;
    Button* supportButton = nullptr;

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
    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
