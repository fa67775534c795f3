/*
 * Opens the quiz screen with several chara_id values and checks whether a scenario starts, which
 * message shows and when the back button appears.
 */
#include "game/story/Quiz.h"

#include "StoryFixture.h"

namespace tovrin::test {
namespace {

TEST(Quiz, OnRoute12ThePlayerPlaysTheQuizThenGoesHome)
{
    StoryFixture f;
    f.params().SetParam("chara_id", 12);
    f.params().SetParam("login_ticket", 3);
    ASSERT_EQ(
        f.game->play("open Quiz\nexpect scenario label \"Q_0_0\"\nexpect inactive Quiz/BackButton"), "");
    ASSERT_EQ(f.game->play("scenario end\nexpect active Quiz/BackButton"), "");
    EXPECT_EQ(f.text("Quiz/Message"), game::Quiz::quizEndedText);
    // Playing the quiz to its end spends no login ticket and leaves the route as it was.
    EXPECT_EQ(f.params().GetInt("login_ticket"), 3);
    EXPECT_EQ(f.params().GetInt("chara_id"), 12);
    ASSERT_EQ(
        f.game->play("tap Quiz/BackButton\nexpect active TitleView\nframes 30\nexpect inactive Quiz"), "");
}

TEST(Quiz, OtherRoutesStartNothingAndShowTheWayBack)
{
    for (int route : { 0, 1, 11 }) {
        SCOPED_TRACE(route);
        // A fresh game for each route keeps one route's open screen out of the next check.
        StoryFixture f;
        f.params().SetParam("chara_id", route);
        ASSERT_EQ(f.game->play("open Quiz\nexpect scenario ended\nexpect active Quiz/BackButton"), "");
        EXPECT_EQ(f.text("Quiz/Message"), game::Quiz::noQuizText);
    }
}

} // namespace
} // namespace tovrin::test
