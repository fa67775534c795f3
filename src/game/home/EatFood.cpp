#include "game/home/EatFood.h"

#include "game/home/TitleView.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/Random.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tovrin::game {

namespace {

void setShown(SceneObject* object, bool shown)
{
    if (object && object->activeSelf() != shown)
        object->SetActive(shown);
}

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
        .ref("title", &EatFood::title)
        .ref("kamidowoAgeru", &EatFood::kamidowoAgeru)
        .ref("kekkaTitleText", &EatFood::kekkaTitleText)
        .ref("noFoodTitleText", &EatFood::noFoodTitleText)
        .ref("titleText", &EatFood::titleText)
        .ref("eatBottun", &EatFood::eatBottun)
        .ref("kekkaArea", &EatFood::kekkaArea)
        .ref("eatImage", &EatFood::eatImage)
        .ref("foodLeftText", &EatFood::foodLeftText)
        .ref("god", &EatFood::god)
        .handler("showKamido", &EatFood::showKamido)
        .handler("OnTapEat", &EatFood::OnTapEat)
        .handler("OnTapTitle", &EatFood::OnTapTitle);
}

ScenarioEngine& EatFood::Engine()
{
    if (!engine)
        engine = services().scenario;
    return *engine;
}

void EatFood::showKamido()
{
    // The screen's own object goes first: after the back button closed it (or
    // while that close still fades), showing only the panel would leave it
    // hidden under an inactive parent.
    Open();
    setShown(kamidowoAgeru, true);
    if (Engine().params().GetInt("food") <= 0) {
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
    auto& params = Engine().params();
    int food = params.GetInt("food");
    if (food <= 0) {
        showNoFood();
    } else {
        params.SetParam("food", food - 1);
        int r = services().random ? services().random->range(1, 4) : 1;
        if (r < 1 || r > 3)
            r = 1;
        const Taste& taste = tastes[r - 1];
        int kamido = params.AddInt("kamido", taste.gain);
        show(Display::AfterEating,
            std::string(taste.phrase) + "\n神度は" + std::to_string(taste.gain) + "上がったよ！\n合計神度は"
                + std::to_string(kamido));
        if (god)
            StartRoutine(hop());
    }
    setEatTappable(true);
}

void EatFood::OnTapTitle()
{
    Close();
    if (title)
        title->Open();
}

void EatFood::show(Display display, const std::string& message)
{
    setShown(kekkaTitleText, display == Display::AfterEating);
    setShown(noFoodTitleText, display == Display::NoFood);
    setShown(titleText, display == Display::BeforeEating);
    setShown(eatBottun, display != Display::NoFood);
    setShown(kekkaArea, true);
    showFoodLeft();
    if (auto* text = kekkaArea ? kekkaArea->Find("Text") : nullptr)
        if (auto* t = text->component<Text>())
            t->setText(message);
}

void EatFood::showFoodLeft()
{
    if (auto* text = foodLeftText ? foodLeftText->component<Text>() : nullptr)
        text->setText("のこりの桃 " + std::to_string(std::max(0, Engine().params().GetInt("food"))) + "個");
}

Routine EatFood::hop()
{
    // Two small hops, 0.5 s in all, back to where the god stands.
    if (!m_godRestKnown) {
        m_godRest = god->localPosition();
        m_godRestKnown = true;
    }
    const double start = scene() ? scene()->time() : 0;
    constexpr double kSeconds = 0.5;
    while (scene() && scene()->time() - start < kSeconds) {
        double t = (scene()->time() - start) / kSeconds;
        float lift = static_cast<float>(std::abs(std::sin(t * 2 * 3.14159265358979)) * 36);
        god->setLocalPosition({ m_godRest.x, m_godRest.y + lift });
        co_await NextFrame {};
    }
    god->setLocalPosition(m_godRest);
}

void EatFood::setEatTappable(bool on)
{
    if (auto* button = eatBottun ? eatBottun->component<Button>() : nullptr)
        button->setInteractable(on);
}

} // namespace tovrin::game
