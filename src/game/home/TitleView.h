#pragma once
// The home screen, the hub of the game: the story button with the login
// tickets on its icon, feeding, the quiz, the advert button and the reward
// pop-up, the character selection and the configuration screen. Opening it
// opens the status header and the footer, shows a waiting advert reward and
// runs the tutorial overlay while "new" is set. Opened by the footer, the
// advert flow, the feeding screen, the story end screen and the onboarding
// screens; its taps are bound in the scene.

#include "platform/screens/StockTitleView.h"

namespace tovrin {
class AudioService;
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
class Text;
} // namespace tovrin

namespace tovrin::game {

class Header;
class Footer;
class EatFood;

class TitleView : public StockTitleView {
public:
    static void registerType(BehaviourRegistry& registry);

    void closePopUp();
    void OnTapStartStory();
    void OnTapUpKamido();
    void OnTapQuiz();
    void OnTapSelectChara();

protected:
    void onOpen() override;
    void onFrame() override;

private:
    void CloseTitle();

    Header* m_header = nullptr;
    Footer* m_footer = nullptr;
    SceneObject* m_IsNewButton = nullptr;
    SceneObject* m_playGame = nullptr;
    View* m_tutorial = nullptr;
    EatFood* m_eatFood = nullptr;
    View* m_quiz = nullptr;
    SceneObject* m_AddButton = nullptr;
    SceneObject* m_GetItem = nullptr;
    Text* m_ItemGetText = nullptr;
    // The character selection screen, opened by the character button.
    View* m_selectChara = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
    AudioService* m_audio = nullptr;
};

} // namespace tovrin::game
