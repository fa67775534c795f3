// Feeding: one food for 100, 200 or 300 divinity, and the no-food display.

#include "game/home/EatFood.h"

#include "HomeTestSupport.h"
#include "platform/params/ParamStore.h"
#include "platform/scene/Button.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using namespace test;

// Starts each test past the start-up with the home screen in front, so the tests open the feeding
// screen through its button there. The eat pointer belongs to the game and ends with it.
class EatFoodTest : public ::testing::Test {
protected:
    EatFoodTest()
    {
        EXPECT_TRUE(game.loaded()) << game.loadErrors();
        pastBoot(game);
        eat = game.behaviour<EatFood>("/Canvas/EatFood");
    }
    std::string message() { return text(game, "/Canvas/EatFood/kamidowoAgeru/kekkaArea/Text"); }
    // Which of the three headings and the eat button show.
    std::string display()
    {
        // The names are joined in a fixed order, as in "Title EatButton". Comparing the whole
        // string therefore also proves that the parts not named are hidden.
        std::string out;
        for (const char* name : { "Title", "KekkaTitle", "NoFoodTitle", "EatButton" })
            if (active(game, std::string("/Canvas/EatFood/kamidowoAgeru/") + name))
                out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    TestGame game;
    EatFood* eat = nullptr;
};

TEST_F(EatFoodTest, ShowsThePeachesLeftAndTheGodHopsAtAMeal)
{
    game.params().SetParam("food", 2);
    ASSERT_EQ(game.play("tap TitleView/KamidoButton"), "");
    const std::string left = "/Canvas/EatFood/kamidowoAgeru/FoodLeft/Text";
    EXPECT_EQ(text(game, left), "のこりの桃 2個");
    SceneObject* god = game.find("/Canvas/EatFood/kamidowoAgeru/God");
    // Copied before the meal, as the measure for both the height of the hop and the return.
    const Vec2 rest = god->localPosition();
    ASSERT_EQ(game.play("tap kamidowoAgeru/EatButton"), "");
    EXPECT_EQ(text(game, left), "のこりの桃 1個");
    float highest = rest.y;
    // The hop must rise and end within 40 frames, two thirds of a second. The highest point is
    // kept frame by frame because the final position would not show that the god had moved.
    for (int i = 0; i < 40; ++i) {
        game.frames(1);
        highest = std::max(highest, god->localPosition().y);
    }
    EXPECT_GT(highest, rest.y + 10) << "a hop";
    // Compared exactly, so that small errors cannot add up over many meals.
    EXPECT_EQ(god->localPosition(), rest) << "back where the god stands";
    ASSERT_EQ(game.play("tap kamidowoAgeru/EatButton"), "");
    EXPECT_EQ(text(game, left), "のこりの桃 0個");
}

TEST_F(EatFoodTest, AMealTurnsOneFoodIntoDivinity)
{
    // r is the scripted random draw. It picks the phrase and the gain, 100 for each step of r.
    struct Case {
        int r;
        const char* phrase;
        int gain;
    } cases[] = { { 1, "酸っっぱかった！", 100 }, { 2, "まあまあだった！", 200 }, { 3, "美味しい！", 300 } };
    for (auto& c : cases) {
        // Exactly one food, so that the meal succeeds and the very next tap finds none.
        game.params().SetParam("food", 1);
        game.params().SetParam("kamido", 50);
        EXPECT_EQ(game.play("tap TitleView/KamidoButton"), "");
        EXPECT_EQ(display(), "Title EatButton");
        EXPECT_EQ(message(), "神様の桃を食べて人間臭さを消してね！");
        // The draw is fixed before the tap that uses it. With r = 2 the divinity goes from 50 to
        // 250, and the message names both the 200 and the 250.
        EXPECT_EQ(game.play("random next " + std::to_string(c.r) + "\ntap kamidowoAgeru/EatButton"), "");
        EXPECT_EQ(game.params().GetInt("food"), 0) << "r = " << c.r;
        EXPECT_EQ(game.params().GetInt("kamido"), 50 + c.gain) << "r = " << c.r;
        EXPECT_EQ(message(),
            std::string(c.phrase) + "\n神度は" + std::to_string(c.gain) + "上がったよ！\n合計神度は"
                + std::to_string(50 + c.gain));
        // Eating the last food keeps the result on show with the button still usable. The no-food
        // display waits for the next tap.
        EXPECT_EQ(display(), "KekkaTitle EatButton");
        EXPECT_TRUE(
            game.find("/Canvas/EatFood/kamidowoAgeru/EatButton")->component<Button>()->interactable());

        // The last peach is gone: the next tap shows the no-food display.
        EXPECT_EQ(game.play("tap kamidowoAgeru/EatButton"), "");
        EXPECT_EQ(display(), "NoFoodTitle");
        EXPECT_EQ(message(), "桃が無くなっちゃった……。広告を見て食べ物を増やしてね");
        // The tap without food must not add divinity.
        EXPECT_EQ(game.params().GetInt("kamido"), 50 + c.gain);
        EXPECT_EQ(game.play("tap kamidowoAgeru/BackButton\nexpect active TitleView"), "");
    }
}

TEST_F(EatFoodTest, NoFoodOrLessShowsTheNoFoodDisplayAtOnce)
{
    // A negative count is treated like zero, and it is left at -2 rather than corrected.
    for (int food : { 0, -2 }) {
        game.params().SetParam("food", food);
        game.params().SetParam("kamido", 7);
        EXPECT_EQ(game.play("tap TitleView/KamidoButton"), "");
        EXPECT_EQ(display(), "NoFoodTitle") << "food " << food;
        // Called directly because the eat button is hidden here. The method itself has to refuse
        // the meal.
        eat->OnTapEat();
        EXPECT_EQ(game.params().GetInt("food"), food);
        EXPECT_EQ(game.params().GetInt("kamido"), 7);
        EXPECT_EQ(game.play("tap kamidowoAgeru/BackButton"), "");
    }
}

} // namespace
} // namespace tovrin::game
