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

    Header* header = nullptr;
    Footer* footer = nullptr;
    SceneObject* IsNewButton = nullptr;
    SceneObject* playGame = nullptr;
    View* tutorial = nullptr;
    EatFood* eatFood = nullptr;
    View* quiz = nullptr;
    SceneObject* AddButton = nullptr;
    SceneObject* GetItem = nullptr;
    Text* ItemGetText = nullptr;
    // The character selection screen, opened by the character button.
    View* selectChara = nullptr;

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

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
    AudioService* m_audio = nullptr;
};

} // namespace tovrin::game
