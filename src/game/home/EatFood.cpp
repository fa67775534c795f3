/*
 * Feeds the god and shows the outcome in one of three displays: before eating, no food left, after
 * eating. The parameter store holds the food and divinity counts, which are read afresh on each
 * call and never cached here. showKamido() and OnTapEat() choose a display, and show() switches
 * the objects for it and refreshes the peach count. A meal also starts hop() as a routine that
 * runs on over the following frames.
 */
#include "game/home/EatFood.h"

#include "game/ScreenParts.h"
#include "game/home/TitleView.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Random.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tovrin::game {

namespace {

// A possible outcome of a meal: the line shown and the divinity it adds.
struct Taste {
    const char* phrase;
    int gain;
};
constexpr Taste tastes[]
    = { { "酸っっぱかった！", 100 }, { "まあまあだった！", 200 }, { "美味しい！", 300 } };

} // namespace

void EatFood::registerType(BehaviourRegistry& registry)
{
    registry.define<EatFood>("EatFood")
        .needs(&EatFood::m_engine, &EatFood::m_random)

        .ref("title", &EatFood::m_title)
        .ref("kamidowoAgeru", &EatFood::m_kamidowoAgeru)
        .ref("kekkaTitleText", &EatFood::m_kekkaTitleText)
        .ref("noFoodTitleText", &EatFood::m_noFoodTitleText)
        .ref("titleText", &EatFood::m_titleText)
        .ref("eatBottun", &EatFood::m_eatBottun)
        .ref("kekkaArea", &EatFood::m_kekkaArea)
        .ref("eatImage", &EatFood::m_eatImage)
        .ref("foodLeftText", &EatFood::m_foodLeftText)
        .ref("god", &EatFood::m_god)
        .handler("showKamido", &EatFood::showKamido)
        .handler("OnTapEat", &EatFood::OnTapEat)
        .handler("OnTapTitle", &EatFood::OnTapTitle);
}

void EatFood::showKamido()
{
    // The screen's own object goes first: after the back button closed it (or
    // while that close still fades), showing only the panel would leave it
    // hidden under an inactive parent.
    Open();
    ScreenParts::setActive(m_kamidowoAgeru, true);
    if (m_engine->params().GetInt("food") <= 0) {
        showNoFood();
        return;
    }
    show(Display::BeforeEating, "神様の桃を食べて人間臭さを消してね！");
}

void EatFood::showNoFood()
{
    show(Display::NoFood, "桃が無くなっちゃった……。広告を見て食べ物を増やしてね");
}

void EatFood::OnTapEat()
{
    setEatTappable(false);
    auto& params = m_engine->params();
    // Checked again here because the button stays visible after the last peach is eaten; the next
    // tap then finds 0 and leads to the no-food display.
    int food = params.GetInt("food");
    if (food <= 0) {
        showNoFood();
    } else {
        // The count is stored before show() runs, because showFoodLeft() reads it back from the
        // parameters.
        params.SetParam("food", food - 1);
        int r = m_random->range(1, 4);
        // Keeps r - 1 inside the three entries of tastes: 1 gives a gain of 100, 3 gives 300, and
        // a value outside 1 to 3 is treated as 1.
        if (r < 1 || r > 3)
            r = 1;
        const Taste& taste = tastes[r - 1];
        int kamido = params.AddInt("kamido", taste.gain);
        show(Display::AfterEating,
            std::string(taste.phrase) + "\n神度は" + std::to_string(taste.gain) + "上がったよ！\n合計神度は"
                + std::to_string(kamido));
        if (m_god)
            StartRoutine(hop());
    }
    setEatTappable(true);
}

void EatFood::OnTapTitle()
{
    Close();
    if (m_title)
        m_title->Open();
}

// Exactly one of the three titles is active for each display. The eat button is hidden only when
// there is no food.
void EatFood::show(Display display, const std::string& message)
{
    ScreenParts::setActive(m_kekkaTitleText, display == Display::AfterEating);
    ScreenParts::setActive(m_noFoodTitleText, display == Display::NoFood);
    ScreenParts::setActive(m_titleText, display == Display::BeforeEating);
    ScreenParts::setActive(m_eatBottun, display != Display::NoFood);
    ScreenParts::setActive(m_kekkaArea, true);
    showFoodLeft();
    ScreenParts::setText(ScreenParts::child(m_kekkaArea, "Text", nullptr, "EatFood"), message);
}

void EatFood::showFoodLeft()
{
    // A negative count is shown as 0.
    ScreenParts::setText(m_foodLeftText,
        "のこりの桃 " + std::to_string(std::max(0, m_engine->params().GetInt("food"))) + "個");
}

Routine EatFood::hop()
{
    // Two small hops, 0.5 s in all, back to where the god stands.
    if (!m_godRestKnown) {
        // Stored only once. A second meal during a hop starts another routine while the god is in
        // the air, and reading the position then would make that height the new resting place.
        m_godRest = m_god->localPosition();
        m_godRestKnown = true;
    }
    const double start = scene() ? scene()->time() : 0;
    constexpr double kSeconds = 0.5;
    while (scene() && scene()->time() - start < kSeconds) {
        double t = (scene()->time() - start) / kSeconds;
        // The absolute sine over one full turn gives two equal arcs: the lift is 36 at t = 0.25, 0
        // at 0.5 and 36 again at 0.75.
        float lift = static_cast<float>(std::abs(std::sin(t * 2 * 3.14159265358979)) * 36);
        m_god->setLocalPosition({ m_godRest.x, m_godRest.y + lift });
        co_await NextFrame {};
    }
    // The last frame of the loop seldom falls exactly on the ground, so the resting position is
    // set once more.
    m_god->setLocalPosition(m_godRest);
}

void EatFood::setEatTappable(bool on)
{
    ScreenParts::setInteractable(m_eatBottun, on);
}

} // namespace tovrin::game
