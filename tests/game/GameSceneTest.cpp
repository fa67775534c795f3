#include "support/TestGame.h"

namespace tovrin::test {
namespace {

TEST(GameScene, TheBundledDataSetAndSceneLoad)
{
    TestGame game;
    ASSERT_TRUE(game.loaded()) << game.loadErrors();
    EXPECT_NE(game.find("/Canvas"), nullptr);
}

} // namespace
} // namespace tovrin::test
