// The system dialog (one button, or a question with two) with its screen in a scene.

#include "platform/services/SystemDialog.h"

#include "platform/Runtime.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/PathQuery.h"
#include "platform/scene/Text.h"
#include "platform/services/AppControl.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

// The environment variable wins over the source tree, and one that is set but empty counts as not
// set.
std::filesystem::path sourceDir(const char* env, const char* fallback)
{
    if (const char* value = std::getenv(env); value && *value)
        return value;
    return std::filesystem::path(TOVRIN_SOURCE_DIR) / fallback;
}

struct DialogScene {
    explicit DialogScene(const char* scene = "dialog.json")
    {
        RuntimeOptions options;
        options.dataDir = sourceDir("TOVRIN_DATA_DIR", "data");
        options.sceneFile = sourceDir("TOVRIN_FIXTURES", "tests/fixtures") / "server" / scene;
        options.savePath = std::filesystem::path();
        options.settingsPath = std::filesystem::path();
        options.scripted = true;
        options.echoLog = false;
        runtime = std::make_unique<Runtime>(options, nullptr);
        // The dialog is registered before `load`, so it is there when the scene's screen comes up
        // and looks for it.
        runtime->setService(&dialog);
        std::vector<std::string> errors;
        loaded = runtime->load(errors);
        // Errors are gathered here and not asserted, because the fatal gtest assertions cannot be
        // used in a constructor. Tests check `loaded` and print these.
        for (auto& e : errors)
            loadErrors += e + "\n";
    }
    std::string shown(const std::string& path)
    {
        auto* object = PathQuery::find(runtime->scene(), path).object;
        // A missing object or one without a text gives "(none)", so the comparison fails with
        // something readable.
        return object && object->component<Text>() ? object->component<Text>()->text() : "(none)";
    }
    // Goes through the button in the scene and not through the dialog, so the wiring between the
    // two is tested as well.
    bool tapButton()
    {
        auto* object = PathQuery::find(runtime->scene(), "/Canvas/SystemDialog/Button").object;
        return object && object->component<Button>()->click();
    }

    // Declared before `runtime`, which holds its address, so the dialog is destroyed after it.
    SystemDialog dialog { SystemLanguage::English };
    std::unique_ptr<Runtime> runtime;
    bool loaded = false;
    std::string loadErrors;
};

TEST(SystemDialog, ShowsOneDialogAtATimeAndRunsEachActionOnce)
{
    DialogScene s;
    ASSERT_TRUE(s.loaded) << s.loadErrors;
    ASSERT_TRUE(s.dialog.available());
    std::vector<std::string> actions;
    // Traced: "first" is on screen and "second" waits. Tapping "first" runs its action, which
    // queues a third dialog behind "second". Three taps therefore run the actions in the order
    // first, second, from the action.
    s.dialog.ShowOneButtonDialog("first", s.dialog.LocalizeSystemText(SystemTextKey::Ok), [&] {
        actions.push_back("first");
        // An action may ask for a dialog of its own; it comes after the waiting one.
        s.dialog.ShowOneButtonDialog("from the action", "OK", [&] { actions.push_back("from the action"); });
    });
    s.dialog.ShowOneButtonDialog(
        "second", s.dialog.LocalizeSystemText(SystemTextKey::Retry), [&] { actions.push_back("second"); });
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/Text"), "first");
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/Button/Text"), "OK");

    ASSERT_TRUE(s.tapButton());
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/Text"), "second");
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/Button/Text"), "Retry");
    ASSERT_TRUE(s.tapButton());
    ASSERT_TRUE(s.tapButton());
    EXPECT_FALSE(s.dialog.showing());
    // `showing()` is false as soon as the last dialog closes; the screen's object is looked at
    // after one more frame.
    s.runtime->run(1);
    EXPECT_FALSE(PathQuery::find(s.runtime->scene(), "/Canvas/SystemDialog").object->activeSelf());
    EXPECT_EQ(actions, (std::vector<std::string> { "first", "second", "from the action" }));
    EXPECT_EQ(s.dialog.shownCount(), 3u);
}

TEST(SystemDialog, WaitingDialogsGoWithTheirScene)
{
    DialogScene s;
    bool ran = false;
    s.dialog.ShowOneButtonDialog("pending", "OK", [&] { ran = true; });
    s.runtime->services().app->LoadScene(0);
    // `LoadScene` only asks for the change; the frame carries it out.
    s.runtime->frame(1.0 / 60);
    EXPECT_FALSE(s.dialog.showing());
    EXPECT_TRUE(s.dialog.available()) << "the new scene's screen attached itself";
    // A press with nothing showing must do nothing. The dropped dialog's action may refer to
    // objects of the scene that has gone, so it must not run.
    s.dialog.pressButton();
    EXPECT_FALSE(ran);
}

TEST(SystemDialog, ButtonTextsInBothLanguages)
{
    EXPECT_EQ(SystemDialog(SystemLanguage::Japanese).LocalizeSystemText(SystemTextKey::Retry), "再試行");
    EXPECT_EQ(SystemDialog(SystemLanguage::English).LocalizeSystemText(SystemTextKey::Retry), "Retry");
    EXPECT_EQ(SystemDialog(SystemLanguage::Japanese).LocalizeSystemText(SystemTextKey::Ok), "OK");
}

TEST(SystemDialog, AQuestionShowsBothButtonsAndEscapeDeclinesIt)
{
    DialogScene s("dialog-question.json");
    ASSERT_TRUE(s.loaded) << s.loadErrors;
    int confirmed = 0, declined = 0;
    auto ask = [&] {
        s.dialog.ShowTwoButtonDialog(
            "Replace?", "Replace", [&] { ++confirmed; }, "Cancel", [&] { ++declined; });
    };
    auto* cancel = PathQuery::find(s.runtime->scene(), "/Canvas/SystemDialog/CancelButton").object;
    ASSERT_NE(cancel, nullptr);
    // Runs 60 frames, one second, so the screen has caught up with the dialog before its objects
    // are read.
    auto settle = [&] {
        for (int i = 0; i < 60; ++i)
            s.runtime->frame(1.0 / 60);
    };
    ask();
    settle();
    EXPECT_TRUE(cancel->activeInHierarchy());
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/CancelButton/Text"), "Cancel");
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/Button/Text"), "Replace");
    // Escape takes the declining button, never the confirming one.
    Button* escape = HitTest::cancelButton(s.runtime->scene());
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(&escape->object(), cancel);
    // The declining action runs once and the confirming one not at all, although both belong to
    // the same dialog.
    escape->click();
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(confirmed, 0);

    ask();
    // Queued while the question is still up, so the tap below answers the question and "Done"
    // comes after it.
    s.dialog.ShowOneButtonDialog("Done", "OK", {});
    ASSERT_TRUE(s.tapButton());
    EXPECT_EQ(confirmed, 1);
    // The one-button dialog after it has no declining button, and Escape closes it.
    settle();
    EXPECT_FALSE(cancel->activeInHierarchy());
    EXPECT_EQ(s.shown("/Canvas/SystemDialog/Text"), "Done");
    escape = HitTest::cancelButton(s.runtime->scene());
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->object().name(), "Button");
    // Still 1 from the first question: confirming the second one and moving on did not run its
    // declining action.
    EXPECT_EQ(declined, 1);
}

} // namespace
} // namespace tovrin::test
