/*
 * Drives the support screen in a whole running game: its pop-up for texts and confirmations, the
 * name change, the tutorial request and the contact mail. Most tests set parameters, open the
 * screen, then tap through a script and check what is shown or stored. The name change and the
 * tutorial also lead through other screens, with the parameters player_name_change and new
 * carrying the request between them. Texts are compared with the bundled files, and mail links
 * with what the recording URL opener received.
 */
#include "game/support/Support.h"

#include "frontend/text/TextScreen.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Scrollbar.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/UrlOpener.h"
#include "support/TestGame.h"

#include <fstream>
#include <sstream>

namespace tovrin::test {
namespace {

using game::Support;

// A file that cannot be opened gives "", which the test of the texts rules out before it compares.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Every test gets its own instance and so its own game; parameters changed in one test do not
// reach the next.
class SupportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // loaded game.
        ASSERT_TRUE(game.loaded()) << game.loadErrors();
        // The boot sequence ends on the start screen; the screens are tried after it.
        ASSERT_EQ(game.play("expect active /Canvas/StartTitle"), "");
    }
    // Opens the screen directly, without the footer, and runs one frame before the test looks at
    // it.
    void open()
    {
        support()->Open();
        game.frames(1);
    }
    void close()
    {
        support()->Close();
        ASSERT_EQ(game.play("expect inactive /Canvas/Support"), "");
    }
    Support* support() { return game.behaviour<Support>("/Canvas/Support"); }
    // The path is looked up on each call and the result used unchecked, so the pop-up's scroll
    // view must exist in the scene.
    ScrollView* scroll() { return game.find("PopUp/Contents/MainArea/Scroll View")->component<ScrollView>(); }
    TestGame game;
};

TEST_F(SupportTest, ANameChangeIsConfirmedOnceOnTheFirstOpening)
{
    game.params().SetParam("player_name", "はる");
    // Sets the request by hand, as if a name had just been changed, so this test needs no name
    // entry screen.
    game.params().SetParam("player_name_change", true);
    open();
    EXPECT_EQ(game.play("expect active Support/PopUp\n"
                        "expect text HeaderImage/TitleText = \"名前変更\"\n"
                        "expect text Content/Text = \"御名前をはるに変更しました！\"\n"
                        "expect param player_name_change = false\n"
                        "tap PopUp/Contents/CloseButton\n"
                        "expect inactive Support/PopUp"),
        "");
    close();
    open();
    // The first opening cleared player_name_change, so the second has nothing to confirm.
    EXPECT_FALSE(game.find("Support/PopUp")->activeSelf());
}

TEST_F(SupportTest, TheNameChangeGoesThroughTheNameEntryAndBackWithItsConfirmation)
{
    game.params().SetParam("tutorialStoryFlag", false);
    game.params().SetParam("player_name", "ゆき");
    open();
    // The old name appears as the placeholder, and after the confirmation the game returns to the
    // support screen by itself. The parameter new must end false, because a true value makes the
    // home screen run the tutorial overlay.
    EXPECT_EQ(game.play("tap Support/NameChangeButton\n"
                        "expect active /Canvas/CreateAccount\n"
                        "expect inactive /Canvas/Support\n"
                        "expect text NameInputField/Placeholder = \"ゆき\"\n"
                        "type InputNameArea/NameInputField \"はる\"\n"
                        "tap InputNameArea/OkButton\n"
                        "tap CheckDialogBox/KetteiButton\n"
                        "expect active /Canvas/Support\n"
                        "expect inactive /Canvas/CreateAccount\n"
                        "expect active Support/PopUp\n"
                        "expect text Content/Text = \"御名前をはるに変更しました！\"\n"
                        "expect param player_name = \"はる\"\n"
                        "expect param player_name_change = false\n"
                        "expect param new = false"),
        "");
    // Shown once: leaving and coming back shows no pop-up.
    ASSERT_EQ(game.play("tap PopUp/Contents/CloseButton"), "");
    close();
    open();
    EXPECT_FALSE(game.find("Support/PopUp")->activeSelf());
}

TEST_F(SupportTest, TheTutorialButtonAsksForTheOverlayAtOnce)
{
    // Starting from false shows that the tap itself set the parameter, before the pop-up is
    // closed.
    game.params().SetParam("new", false);
    open();
    EXPECT_EQ(game.play("tap Support/TutorialButton\n"
                        "expect param new = true\n"
                        "expect active Support/PopUp\n"
                        "expect text HeaderImage/TitleText = \"チュートリアル\"\n"
                        "expect text Content/Text = \"表紙に戻るとチュートリアルが開始されます。\""),
        "");
}

TEST_F(SupportTest, AfterTheTutorialButtonTheHomeScreenRunsTheOverlayWhicheverWayItIsReached)
{
    game.params().SetParam("tutorialFlag", false);
    game.params().SetParam("tutorialStoryFlag", false);
    for (const char* way : { "footer", "start screen" }) {
        SCOPED_TRACE(way);
        // Both ways run in the same game, so each turn resets the request and opens the home
        // screen again.
        game.params().SetParam("new", false);
        game.behaviour<View>("/Canvas/TitleView")->Open();
        game.frames(1);
        ASSERT_EQ(game.play("tap BottunArea/Support\ntap Support/TutorialButton\nexpect param new = "
                            "true\nexpect inactive /Canvas/TitleView\nframes 1"),
            "");
        if (std::string(way) == "footer") {
            ASSERT_EQ(game.play("tap BottunArea/TitleButton"), "");
        } else {
            // The start screen of a later run opens the home screen (nothing
            // else is shown then).
            game.find("/Canvas/Support")->SetActive(false);
            game.behaviour<View>("/Canvas/StartTitle")->Open();
            game.frames(1);
            ASSERT_EQ(game.play("tap StartTitle/StartButton"), "");
        }
        EXPECT_EQ(game.play("expect active /Canvas/TitleView\n"
                            "expect active /Canvas/Tutorial\n"
                            "expect text TutorialLeftImage/TutorialText contains \"操作について簡単に\""),
            "");
        // It takes 25 taps to get through the overlay, and each must find the button still there.
        // Afterwards new is false again, so the overlay does not return on the next visit.
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(game.play("tap Tutorial/GameButton"), "");
        ASSERT_EQ(game.play("expect inactive /Canvas/Tutorial\nexpect param new = false"), "");
    }
}

TEST_F(SupportTest, TermsCreditsAndNoticeShowTheirTexts)
{
    // The terms and the credits must match their bundled files in full, while the notice is a
    // fixed sentence.
    struct {
        const char* button;
        std::string title;
        std::string text;
    } const cases[] = {
        { "RiyoukiyakuButton", "利用規約", readFile(dataDir() / "texts" / "Riyoukiyaku.txt") },
        { "CreditButton", "協力者様紹介", readFile(dataDir() / "texts" / "Credit.txt") },
        { "OsiraseButton", "お知らせ", "GooglePlayのアプリ説明欄をご確認ください。" },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this guard an unreadable file would be compared as an empty text.
        ASSERT_FALSE(c.text.empty());
        // The texts come from files and may hold characters that mean something to the script, so
        // they are quoted. Closing the pop-up at the end lets the next button be tapped.
        EXPECT_EQ(game.play(std::string("tap Support/") + c.button + "\nexpect active Support/PopUp\n"
                      + "expect text HeaderImage/TitleText = " + ScriptRunner::quote(c.title) + "\n"
                      + "expect text Content/Text = " + ScriptRunner::quote(c.text) + "\n"
                      + "tap PopUp/Contents/CloseButton\nexpect inactive Support/PopUp"),
            "");
    }
}

TEST_F(SupportTest, ALongTextOpensAtItsTopAlsoAfterTheLastWasScrolledDown)
{
    open();
    ASSERT_EQ(game.play("tap Support/RiyoukiyakuButton"), "");
    // If the text fitted the window there would be nothing to scroll, and the checks below would
    // prove nothing.
    ASSERT_GT(scroll()->maxOffset(), 0) << "the terms should be longer than the pop-up";
    scroll()->setOffset(scroll()->maxOffset());
    auto* bar = game.find("Scroll View/Scrollbar Vertical")->component<Scrollbar>();
    // The scrollbar runs from 0 at the top to 1 at the bottom, so both ends can be compared
    // exactly.
    ASSERT_EQ(bar->value(), 1.0f);
    ASSERT_EQ(game.play("tap PopUp/Contents/CloseButton\ntap Support/CreditButton"), "");
    // The credits share the scroll view with the terms, so the offset left by the terms has to be
    // reset on opening.
    EXPECT_EQ(scroll()->offset(), 0);
    EXPECT_EQ(bar->value(), 0.0f);
}

// In the terminal a long text is read out from its top as soon as the pop-up
// opens, though most of it lies below the list's window (over the footer).
TEST_F(SupportTest, TheTerminalReadsALongTextAtOnce)
{
    game.params().SetParam("tutorialStoryFlag", false);
    game.params().SetParam("new", false);
    // Goes through the start screen and the footer, unlike open(), because the footer must be on
    // screen for this check. The loading view has to be gone before the first tap.
    ASSERT_EQ(game.play("expect inactive /Canvas/LoadWaitView\ntap StartTitle/StartButton\n"
                        "tap BottunArea/Support\nwait 1\ntap Support/RiyoukiyakuButton\nwait 1"),
        "");
    ASSERT_TRUE(game.find("/Canvas/Footer")->activeInHierarchy());
    ASSERT_GT(scroll()->maxOffset(), 0);
    std::string screen = TextScreen::read(game.scene()).render();
    EXPECT_NE(screen.find("本アプリ「Tovrin」"), std::string::npos) << screen;
}

TEST_F(SupportTest, AMissingTextResourceIsLoggedAndShowsNothing)
{
    open();
    // A missing resource gives an empty text and a log entry that names it, not an exception.
    EXPECT_EQ(support()->readText("NoSuchText"), "");
    EXPECT_TRUE(game.log().recordedContains("Support: no text resource \"NoSuchText\""));
}

TEST_F(SupportTest, TheFooterClosesThePopUp)
{
    open();
    ASSERT_EQ(game.play("tap Support/OsiraseButton\nexpect active Support/PopUp"), "");
    // Calls the method directly instead of tapping the footer.
    support()->popUpClose();
    EXPECT_FALSE(game.find("Support/PopUp")->activeSelf());
    support()->popUpClose(); // closing a closed pop-up does nothing
    EXPECT_FALSE(game.find("Support/PopUp")->activeSelf());
}

// One device description and the complete link expected for it.
struct MailCase {
    const char* what;
    std::string device, os, language;
    std::string url;
};

TEST_F(SupportTest, TheContactMailCarriesTheDeviceEncodedAsUriData)
{
    // The part of the link that is the same for every device. Spaces are written as %20 and line
    // breaks as %0A, since a mailto link does not read + as a space.
    const std::string head
        = "mailto:support@tovrin.example?subject=Tovrin%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88%E3%82"
          "%8F%E3%81%9B%E3%80%82&body=%0A%0A%E6%8A%BC%E3%81%97%E3%81%9F%E3%83%9C%E3%82%BF%E3%83%B3%"
          "3A%0A%E8%B5%B7%E3%81%93%E3%81%A3%E3%81%9F%E4%BA%8B%3A%0A---------%E4%BB%A5%E4%B8%8B%E3%"
          "81%AE%E5%86%85%E5%AE%B9%E3%81%AF%E3%81%9D%E3%81%AE%E3%81%BE%E3%81%BE%E3%81%A7---------%"
          "0A%0A";
    // Device, system and language are encoded byte by byte as UTF-8: "A&B?#=+" becomes
    // A%26B%3F%23%3D%2B, so the & cannot begin a new mail field and cut the body short. The ~ in
    // "OS/2 ~1" is unreserved and stays as it is, while the slash becomes %2F.
    const MailCase cases[] = {
        { "spaces", "Pixel 7 Pro", "Android 14", "Japanese",
            head
                + "Device%20%20%20%3A%20Pixel%207%20Pro%0AOS%20%20%20%20%20%20%20%3A%20Android%2014%0AVer%20%"
                  "20%20%20%"
                  "20%20%3A%201.0.0%0ALanguage%20%3A%20Japanese%0A" },
        { "non-ASCII", "ゆきの端末 Ⅱ", "Linux 6.1", "English",
            head
                + "Device%20%20%20%3A%20%E3%82%86%E3%81%8D%E3%81%AE%E7%AB%AF%E6%9C%AB%20%E2%85%A1%0AOS%20%20%"
                  "20%20%20%"
                  "20%20%3A%20Linux%206.1%0AVer%20%20%20%20%20%20%3A%201.0.0%0ALanguage%20%3A%20English%0A" },
        { "reserved characters", "A&B?#=+", "OS/2 ~1", "Japanese",
            head
                + "Device%20%20%20%3A%20A%26B%3F%23%3D%2B%0AOS%20%20%20%20%20%20%20%3A%20OS%2F2%20~1%0AVer%"
                  "20%20%20%20%"
                  "20%20%3A%201.0.0%0ALanguage%20%3A%20Japanese%0A" },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The device changes while the screen is already open, so the link has to be built from
        // the values at the time of the tap.
        game.runtime().fixedDevice()->set(c.device, c.os);
        game.runtime().fixedDevice()->setLanguage(c.language);
        EXPECT_EQ(game.play("tap Support/OtoiawaseButton\nexpect url " + ScriptRunner::quote(c.url)), "");
    }
}

TEST_F(SupportTest, AMailSettingThatIsNoPlainAddressOpensNothing)
{
    // In a mailto link a question mark begins the header fields, so this value would add a cc of
    // its own. The setting is refused as a whole: no link is opened and the log names it.
    game.runtime().settings().supportMail = "support@tovrin.example?cc=someone@else.example";
    open();
    ASSERT_EQ(game.play("tap Support/OtoiawaseButton"), "");
    EXPECT_TRUE(game.runtime().recordingUrlOpener()->opened().empty());
    EXPECT_TRUE(game.log().recordedContains("Support: the support mail setting"));
}

} // namespace
} // namespace tovrin::test
