#pragma once
// The feeding screen: the player feeds the god a peach, which uses one food
// and raises divinity ("kamido") by 100, 200 or 300 at random, with a line on
// how it tasted. The home screen's feeding button calls showKamido(); the back
// button returns to the home screen.

#include "platform/scene/Geometry.h"
#include "platform/scene/View.h"

#include <string>

namespace tovrin {
class BehaviourRegistry;
class Random;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class TitleView;

class EatFood : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    void showKamido();
    void showNoFood();
    void OnTapEat();
    void OnTapTitle();

private:
    enum class Display { BeforeEating, NoFood, AfterEating };
    void show(Display display, const std::string& message);
    void setEatTappable(bool on);
    void showFoodLeft();
    Routine hop();
    Vec2 m_godRest {};
    bool m_godRestKnown = false;

    TitleView* m_title = nullptr;
    SceneObject* m_kamidowoAgeru = nullptr;
    SceneObject* m_kekkaTitleText = nullptr;
    SceneObject* m_noFoodTitleText = nullptr;
    SceneObject* m_titleText = nullptr;
    SceneObject* m_eatBottun = nullptr;
    SceneObject* m_kekkaArea = nullptr;
    SceneObject* m_eatImage = nullptr;
    // Optional: the peaches left ("のこりの桃 3個") and the god, who hops
    // with joy at a meal.
    SceneObject* m_foodLeftText = nullptr;
    SceneObject* m_god = nullptr;

    // Services, handed over at creation (see registerType).
    Random* m_random = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
