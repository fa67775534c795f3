// The lint check of the choice screens against the game's own scene and data,
// and against fixture screens that the screens would have to make do with.

#include "game/choice/ChoiceSceneCheck.h"

#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace tovrin::game {
namespace {

using test::TestGame;

std::string joined(const std::vector<std::string>& problems)
{
    std::string out;
    for (auto& p : problems)
        out += p + "\n";
    return out;
}

TEST(ChoiceSceneCheck, GameSceneAndDataAreClean)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    EXPECT_EQ(joined(ChoiceSceneCheck::problems(game.scene(), game.params())), "");
}

TEST(ChoiceSceneCheck, ReportsWhatTheScreensWouldHaveToWorkAround)
{
    struct Case {
        const char* scene;
        int selectHen;
        const char* expected; // empty: no problem
    };
    const Case cases[] = {
        { "three-parts.json", 2, "" },
        { "three-parts.json", 3, "scene: /Canvas/Selections: selectHen 3 is not a page (0 to 2)" },
        { "short-list.json", 0,
            "scene: /Canvas/Selections/HenSelections/LeftChara/CharaImg: 2 entries for 3 part titles (one "
            "per part); "
            "only 2 pages can be shown" },
        { "short-list.json", 2, "selectHen 2 is not a page (0 to 1)" },
        { "two-gods.json", 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " selectHen " + std::to_string(c.selectHen));
        TestGame game(test::fixturesDir() / "choice" / "data", test::fixturesDir() / "choice" / c.scene);
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        game.params().SetParam("selectHen", c.selectHen);
        auto found = joined(ChoiceSceneCheck::problems(game.scene(), game.params()));
        if (*c.expected)
            EXPECT_NE(found.find(c.expected), std::string::npos) << found;
        else
            EXPECT_EQ(found, "");
    }
}

TEST(ChoiceSceneCheck, ReportsAPageWithoutItsPartRow)
{
    // The game's data set has two parts; the three-part screen has a page more.
    TestGame game(test::dataDir(), test::fixturesDir() / "choice" / "three-parts.json");
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    auto found = joined(ChoiceSceneCheck::problems(game.scene(), game.params()));
    EXPECT_NE(found.find("page 2 has no PartSentaku[2] row in the data set"), std::string::npos) << found;
    EXPECT_NE(found.find("HenCount 2 is less than the 3 pages"), std::string::npos) << found;
}

} // namespace
} // namespace tovrin::game
