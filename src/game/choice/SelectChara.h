#pragma once
// The character selection screen: pages through all gods one at a time (the
// god objects `charaObject` of the scene, entry i standing for god id i + 1).
// Each god object carries its own "StartButton" (take the god along),
// "SetumeiButton" (read about the god) and pop-up "Setumei". Taking a god
// along starts chapter 1 of that god's story 1: it writes the route position,
// switches the story player's object on and hides this screen. The home
// screen's character button opens it (closing itself); every opening starts at
// the first god, and the back button returns to the home screen.

#include "platform/scene/View.h"

#include <cstdint>
#include <set>
#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class SelectChara : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // ---- Operations ---------------------------------------------------------
    // Hides every god and both arrows, then shows the current god.
    void firstShow();
    void show(std::int32_t selectChara);
    void showButton(std::int32_t selectChara);
    // Click handlers of the two arrows (bound in the scene).
    void PushLeft();
    void PushRight();
    void showAboutChara();
    void showSelect();
    void closePopUp();
    // Takes the god shown along.
    void startGame();
    // Click handler of the back button: closes this screen and opens `home`.
    void OnTapBack();

    // The god objects set in the scene, one per selectable god (for the scene check).
    const std::vector<SceneObject*>& charaObject() const { return m_charaObject; }

protected:
    void onActivate() override;

private:
    // Adds the handlers of god object `god`'s buttons, once per object.
    void wire(SceneObject& god);

    SceneObject* m_charaSelectButton = nullptr;
    SceneObject* m_charaSetumeiButton = nullptr;
    SceneObject* m_leftButton = nullptr;
    SceneObject* m_rightButton = nullptr;
    SceneObject* m_setumei = nullptr;
    SceneObject* m_setumeiText = nullptr;
    SceneObject* m_setumeiTojiruButton = nullptr;
    SceneObject* m_selectYesButton = nullptr;
    SceneObject* m_selectNoButton = nullptr;

    // God objects whose buttons have their handlers: each is wired once, so
    // paging back and forth does not pile up listeners.
    std::set<const SceneObject*> m_wired;

    // ---- Set up in the scene ----------------------------------------------
    std::vector<SceneObject*> m_charaObject;
    SceneObject* m_playGame = nullptr;
    // Where the back button returns to (the home screen); optional.
    View* m_home = nullptr;

    std::int32_t m_selectChara = 0;
    std::int32_t m_selectCharaLength = 0;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
