/*
 * Sets the story position, affection and ticket counts, opens the story end screen and checks its
 * texts, its buttons and the parameters it writes back. The parameters have to be in place before
 * the screen opens, because they decide between a chapter result, the consent to spend a stock
 * ticket and the notice that no ticket is left. The later tests tap the buttons and follow control
 * into the story player, which uses the same ticket parameters, or back to the home screen.
 */
#include "StoryFixture.h"

namespace tovrin::test {
namespace {

using game::StoryEnd;

// Opens the story end screen after a chapter (or for lack of tickets) and
// lets its first start run.
std::string openStoryEnd(StoryFixture& f)
{
    // The script gives an empty string when every command passed, so callers compare the result
    // with "".
    return f.game->play("open StoryEnd\nframes 1");
}

TEST(StoryEnd, ShowsTheChapterResultAndTheTicketState)
{
    // The story number counts from 0 and the chapter is the one just read: story 2, chapter 3 is
    // headed 三の話 and 第3話終了.
    struct Case {
        const char* name;
        int route, story, chapter;
        int lastLove, love;
        int login, stock;
        const char* headline;
        const char* result;
        const char* nextLabel; // nullptr: no next button
    };
    // The affection texts need a rise: 5 to 6 gives the up text, while an unchanged 5 gives the
    // down text. Route 0, story 0 and story 9 show a fixed text although affection goes from 5 to
    // 9. Without login tickets the ticket texts take the place of headline and result, even for a
    // chapter that has just ended.
    const Case cases[] = {
        { "affection rose", 1, 2, 3, 5, 6, 2, 0, "カガリルート\n三の話\n第3話終了", StoryEnd::affectionUpText,
            "続きを読む" },
        { "affection stayed", 1, 2, 3, 5, 5, 2, 0, "カガリルート\n三の話\n第3話終了",
            StoryEnd::affectionDownText, "続きを読む" },
        { "common route, whatever the affection", 0, 0, 1, 5, 9, 1, 0, "共通ルート\nはじまり\n第1話終了",
            StoryEnd::commonResultText, "続きを読む" },
        { "story 0 of a god", 1, 0, 1, 5, 9, 1, 0, "カガリルート\n一の話\n第1話終了",
            StoryEnd::commonResultText, "続きを読む" },
        { "an ending story", 1, 9, 2, 5, 9, 1, 0, "カガリルート\n結び\n第2話終了", StoryEnd::endingResultText,
            "続きを読む" },
        { "only stock tickets: the consent", 1, 2, 3, 5, 6, 0, 4, "ログインボーナスチケットがないよ",
            "所持チケット数：4枚\n続きを読むには所持チケットを消費します。", "チケットを消費して続きを読む" },
        { "no tickets", 1, 2, 3, 5, 6, 0, 0, "チケットがないよ",
            "所持チケット数：0枚\n続きを読むには\nログインチケットの\n回復(毎朝５時)を待つか\n"
            "広告を見て所持チケットを増やしてね。",
            nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoryFixture f;
        f.position(c.route, c.story, c.chapter);
        f.params().SetParam("last_love_guage", c.lastLove);
        f.params().SetParam("love_guage", c.love);
        f.params().SetParam("login_ticket", c.login);
        f.params().SetParam("story_stock", c.stock);
        f.params().SetParam("storyEndFlag", true);
        ASSERT_EQ(openStoryEnd(f), "");
        EXPECT_EQ(f.text("StoryEnd/Title/Text"), c.headline);
        EXPECT_TRUE(f.active("StoryEnd/kekkaArea"));
        EXPECT_EQ(f.text("StoryEnd/kekkaArea/Text"), c.result);
        // Opening clears the flag and brings last_love_guage up to love_guage in every row, the
        // ticket rows too, so the next chapter's change is measured from here.
        EXPECT_FALSE(f.params().GetBool("storyEndFlag"));
        EXPECT_EQ(f.params().GetInt("last_love_guage"), c.love);
        EXPECT_TRUE(f.active("StoryEnd/ToTitleButton"));
        EXPECT_FALSE(f.active("StoryEnd/Characters"));
        EXPECT_EQ(f.active("StoryEnd/ToNextButton"), c.nextLabel != nullptr);
        if (c.nextLabel) {
            EXPECT_EQ(f.text("StoryEnd/ToNextButton/Text"), c.nextLabel);
        }
    }
}

TEST(StoryEnd, TheResultIsShownOnceForAChapter)
{
    StoryFixture f;
    f.position(1, 2, 3);
    f.params().SetParam("last_love_guage", 5);
    f.params().SetParam("love_guage", 6);
    f.params().SetParam("login_ticket", 2);
    f.params().SetParam("storyEndFlag", true);
    ASSERT_EQ(openStoryEnd(f), "");
    ASSERT_EQ(f.text("StoryEnd/kekkaArea/Text"), StoryEnd::affectionUpText);
    // Opened again for the same chapter (the flag is cleared): only the ticket part.
    f.params().SetParam("love_guage", 4);
    // The 30 frames let the closing fade finish, so the next opening starts from an inactive
    // screen.
    ASSERT_EQ(f.game->play("tap StoryEnd/ToTitleButton\nframes 30\nexpect inactive StoryEnd"), "");
    ASSERT_EQ(openStoryEnd(f), "");
    // With the flag cleared, the drop from 6 to 4 is not compared: the old text stays and
    // last_love_guage keeps 6.
    EXPECT_EQ(f.text("StoryEnd/kekkaArea/Text"), StoryEnd::affectionUpText);
    EXPECT_EQ(f.params().GetInt("last_love_guage"), 6);
}

TEST(StoryEnd, TheConsentSpendsOneStockTicketOnTheNextChapter)
{
    StoryFixture f;
    f.position(1, 2, 3);
    f.params().SetParam("login_ticket", 0);
    f.params().SetParam("story_stock", 4);
    ASSERT_EQ(openStoryEnd(f), "");
    ASSERT_EQ(f.text("StoryEnd/ToNextButton/Text"), "チケットを消費して続きを読む");
    ASSERT_EQ(f.game->play("tap StoryEnd/ToNextButton"), "");
    // The next turn used the consent at once and shows the chapter.
    EXPECT_TRUE(f.active("PlayGame/Title"));
    EXPECT_FALSE(f.params().GetBool("story_stockFlag"));
    // Chapter 3 is the last one read, so the start button plays label 1_2-4.
    EXPECT_EQ(f.startButtonPlays(), "1_2-4");
    ASSERT_EQ(f.game->play("scenario end"), "");
    EXPECT_EQ(f.params().GetInt("story_stock"), 3);
    EXPECT_EQ(f.params().GetInt("login_ticket"), 0);
}

TEST(StoryEnd, ButtonsLeadHomeAndToTheNextTurn)
{
    StoryFixture f;
    f.position(1, 2, 0);
    f.params().SetParam("login_ticket", 2);
    ASSERT_EQ(openStoryEnd(f), "");
    ASSERT_EQ(f.game->play("tap StoryEnd/ToNextButton\nexpect active PlayGame/Title\nframes 30\n"
                           "expect inactive StoryEnd"),
        "");
    EXPECT_EQ(f.startButtonPlays(), "1_2-1");
    // The player still shows the chapter just started. It is closed first so that the last check
    // can find PlayGame inactive.
    f.player().Close();
    ASSERT_EQ(openStoryEnd(f), "");
    ASSERT_EQ(f.game->play("tap StoryEnd/ToTitleButton\nexpect active TitleView\nframes 30\n"
                           "expect inactive StoryEnd\nexpect inactive PlayGame"),
        "");
}

// A turn that ends for lack of tickets while the screen still fades out
// from the last tap: the screen comes back with the new state.
TEST(StoryEnd, ReopenedWhileClosingItShowsTheNewState)
{
    StoryFixture f;
    f.position(1, 2, 0);
    f.params().SetParam("login_ticket", 0);
    f.params().SetParam("story_stock", 1);
    ASSERT_EQ(openStoryEnd(f), "");
    ASSERT_EQ(f.text("StoryEnd/ToNextButton/Text"), "チケットを消費して続きを読む");
    // The stock ticket goes elsewhere meanwhile; the consent then finds none.
    f.params().SetParam("story_stock", 0);
    // The tap hands over to the player, whose turn finds neither kind of ticket. The 30 frames run
    // past the fade, which must not hide the reopened screen.
    ASSERT_EQ(f.game->play("tap StoryEnd/ToNextButton\nframes 30"), "");
    EXPECT_TRUE(f.active("StoryEnd"));
    EXPECT_FALSE(f.active("PlayGame"));
    EXPECT_EQ(f.text("StoryEnd/Title/Text"), "チケットがないよ");
    EXPECT_FALSE(f.active("StoryEnd/ToNextButton"));
}

} // namespace
} // namespace tovrin::test
