/*
 * Types names into the name entry screen of a whole game and checks which dialog answers, what a
 * confirmation stores and which screen follows. The steps run as script lines through play, whose
 * result is compared with an empty string for success. The fixture waits for the start screen and
 * then opens the name entry itself. Where a confirmed name leads depends on parameters such as
 * tutorialStoryFlag, so the tests that follow that path set them before they tap the confirm
 * button.
 */
#include "game/onboarding/CreateAccount.h"

#include "platform/scene/InputField.h"
#include "support/TestGame.h"

namespace tovrin::test {
namespace {

using game::CreateAccount;

// Both messages are compared with the whole text of the error dialog, so a change of wording or
// punctuation on the screen has to be made here too.
const std::string kEmpty = "名前を入力してください。";
const std::string kTooLong = "全角または半角５文字以内で入力してください。";

class CreateAccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // game that did not load.
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The boot sequence ends on the start screen; the screens are tried after it.
        ASSERT_EQ(game.play("expect active /Canvas/StartTitle"), "");
        open();
    }
    // Opens the screen by a direct call, without the way through the start screen, and runs one
    // frame before the test looks at it. SetUp calls it once; the reopening test calls it a second
    // time on the same game.
    void open()
    {
        game.behaviour<CreateAccount>("/Canvas/CreateAccount")->Open();
        game.frames(1);
    }
    // Returns the outcome of the script, not of the name rule: a name that is refused still gives
    // an empty string here, because typing and tapping worked. Callers tell the two apart by the
    // dialog that opened.
    std::string enter(const std::string& name)
    {
        return game.play("type CreateAccount/InputNameArea/NameInputField " + quote(name)
            + "\ntap CreateAccount/InputNameArea/OkButton");
    }
    // Names go into the script as quoted text, which matters for the empty name and for " abcde",
    // where the leading blank is what makes the name too long.
    static std::string quote(const std::string& text) { return ScriptRunner::quote(text); }
    TestGame game;
};

struct NameCase {
    const char* what;
    std::string name;
    std::string error; // empty: accepted
};

// All names go through one game and one open screen, so each case has to close its dialog before
// the next can type. The limit is five code units: three characters outside the BMP take two each,
// 6 in all, and are refused, while two of them and an "a" make 2 + 2 + 1 = 5 and pass.
TEST_F(CreateAccountTest, TheNameRuleCountsUtf16CodeUnitsOfTheTextAsTyped)
{
    const NameCase cases[] = {
        { "empty", "", kEmpty },
        { "five half-width", "abcde", "" },
        { "five full-width kana", "あいうえお", "" },
        { "five kanji", "神様の名前", "" },
        { "six half-width", "abcdef", kTooLong },
        { "six full-width", "あいうえおか", kTooLong },
        { "five blanks", "     ", "" },
        { "a blank too many", " abcde", kTooLong },
        { "three outside the BMP count six", "𠀋𡈽𡌛", kTooLong },
        { "two outside the BMP and one more count five", "𠀋𡈽a", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(enter(c.name), "");
        // An accepted name is left through ModoruButton and not KetteiButton, because confirming
        // would close the screen that the next case needs.
        if (c.error.empty()) {
            EXPECT_EQ(game.play("expect active CreateAccount/CheckDialogBox\n"
                                "expect inactive CreateAccount/ErrorDialogBox\n"
                                "expect text CheckDialogBox/UserNameText = "
                          + quote(c.name)),
                "");
            ASSERT_EQ(game.play("tap CheckDialogBox/ModoruButton"), "");
        } else {
            EXPECT_EQ(game.play("expect active CreateAccount/ErrorDialogBox\n"
                                "expect inactive CreateAccount/CheckDialogBox\n"
                                "expect text ErrorDialogBox/ErrorMessage = "
                          + quote(c.error)),
                "");
            ASSERT_EQ(game.play("tap ErrorDialogBox/OkButton"), "");
        }
        // Either way the input stays, with the text as typed, for a correction.
        EXPECT_EQ(game.play("expect inactive CreateAccount/ErrorDialogBox\n"
                            "expect inactive CreateAccount/CheckDialogBox\n"
                            "expect active CreateAccount/InputNameArea"),
            "");
        // Read from the input field itself, so that blanks and refused names are compared exactly
        // as they were typed.
        EXPECT_EQ(game.find("InputNameArea/NameInputField")->component<InputField>()->text(), c.name);
    }
}

TEST_F(CreateAccountTest, BackFromTheConfirmationRunsTheSameTextThroughTheRuleAgain)
{
    ASSERT_EQ(enter("ゆき"), "");
    // The second tap on OkButton comes without typing again, so the name shown must come from the
    // text left in the field.
    ASSERT_EQ(game.play("tap CheckDialogBox/ModoruButton\n"
                        "tap CreateAccount/InputNameArea/OkButton\n"
                        "expect text CheckDialogBox/UserNameText = \"ゆき\""),
        "");
    // Two passes through the rule have stored nothing; the name is written when KetteiButton is
    // tapped, as the next test shows.
    EXPECT_EQ(game.params().GetString("player_name"), "");
}

TEST_F(CreateAccountTest, ConfirmingTheFirstNameEndsTheFirstRunPath)
{
    // Both flags start as the opposite of what is expected at the end (true to false, false to
    // true), so the checks fail if the confirmation leaves either alone.
    game.params().SetParam("tutorialStoryFlag", true);
    game.params().SetParam("new", false);
    ASSERT_EQ(enter("ゆき"), "");
    EXPECT_EQ(game.play("tap CheckDialogBox/KetteiButton\n"
                        "expect param player_name = \"ゆき\"\n"
                        "expect param new = true\n"
                        "expect param tutorialStoryFlag = false\n"
                        "expect param player_name_change = false\n"
                        "expect inactive /Canvas/CreateAccount\n"
                        "expect active /Canvas/TitleView\n"
                        "expect active /Canvas/Tutorial\n"
                        "expect inactive /Canvas/Support"),
        "");
}

TEST_F(CreateAccountTest, ConfirmingAChangeReturnsToTheSupportScreenWhichConfirmsIt)
{
    // With tutorialStoryFlag false the same button takes the path of a name change: it leads to
    // the support screen, and "new" has to stay false.
    game.params().SetParam("tutorialStoryFlag", false);
    game.params().SetParam("new", false);
    ASSERT_EQ(enter("はる"), "");
    // The support screen shows the change as it opens and clears the flag again.
    EXPECT_EQ(game.play("tap CheckDialogBox/KetteiButton\n"
                        "expect param player_name = \"はる\"\n"
                        "expect active /Canvas/Support\n"
                        "expect text Content/Text = \"御名前をはるに変更しました！\"\n"
                        "expect param player_name_change = false\n"
                        "expect param new = false\n"
                        "expect param tutorialStoryFlag = false\n"
                        "expect inactive /Canvas/CreateAccount"),
        "");
}

// The placeholder shows the stored name and the field holds the typed text. Both are "はる" here, so
// they are checked in their own places, one through the Placeholder text and one through the
// InputField.
TEST_F(CreateAccountTest, ReopeningKeepsTheTypedTextAndShowsTheStoredNameAsPlaceholder)
{
    game.params().SetParam("tutorialStoryFlag", false);
    ASSERT_EQ(enter("はる"), "");
    ASSERT_EQ(game.play("tap CheckDialogBox/KetteiButton\nexpect inactive /Canvas/CreateAccount"), "");
    open();
    EXPECT_EQ(game.play("expect active CreateAccount/InputNameArea\n"
                        "expect inactive CreateAccount/CheckDialogBox\n"
                        "expect text NameInputField/Placeholder = \"はる\""),
        "");
    EXPECT_EQ(game.find("InputNameArea/NameInputField")->component<InputField>()->text(), "はる");
}

// Needs no game, as the length is a static function. In UTF-8 "aあ" is 1 + 3 = 4 bytes but two code
// units, and the emoji is 4 bytes but a surrogate pair, so counting bytes would fail here.
TEST(CreateAccountLength, CountsCodeUnitsNotBytes)
{
    EXPECT_EQ(CreateAccount::utf16Length(""), 0u);
    EXPECT_EQ(CreateAccount::utf16Length("aあ"), 2u);
    EXPECT_EQ(CreateAccount::utf16Length("😀"), 2u);
    EXPECT_EQ(CreateAccount::utf16Length("é"), 1u);
}

} // namespace
} // namespace tovrin::test
