// The player's name typed with a real input method: IBus with the Anthy
// engine in hiragana mode, keys and clicks sent by xdotool to the game's
// window on a private X server. tests/ime/run-under-ibus.sh starts the X
// server, the D-Bus session and IBus, and skips the test (with a message)
// where the machine has none of them.

#include "frontend/sdl/CanvasTransform.h"
#include "frontend/sdl/SdlWindow.h"
#include "game/GameBehaviours.h"
#include "platform/Runtime.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Text.h"
#include "support/TestGame.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tovrin {
namespace {

class InputMethod : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("TOVRIN_IBUS_SESSION"))
            GTEST_SKIP() << "runs only inside tests/ime/run-under-ibus.sh (an X server with IBus and Anthy)";
        RuntimeOptions options;
        options.dataDir = test::dataDir();
        options.savePath = std::filesystem::path();
        options.settingsPath = std::filesystem::path();
        options.scripted = true;
        options.echoLog = false;
        m_runtime = std::make_unique<Runtime>(options, game::registerGameBehaviours);
        std::vector<std::string> errors;
        ASSERT_TRUE(m_runtime->load(errors)) << (errors.empty() ? "" : errors.front());
        m_window = std::make_unique<SdlWindow>(*m_runtime, SdlFrontendOptions {});
        std::string problem;
        ASSERT_TRUE(m_window->open(problem)) << problem;
        ASSERT_TRUE(waitFor([] { return true; }, 0.5));
    }

    SceneObject* object(const char* path) { return m_runtime->scene().findPath(path); }
    InputField& field()
    {
        return *object("/Canvas/CreateAccount/InputNameArea/NameInputField")->component<InputField>();
    }
    bool active(const char* path)
    {
        auto* o = object(path);
        return o && o->activeInHierarchy();
    }
    bool reachable(const char* path)
    {
        auto* o = object(path);
        return o && o->activeInHierarchy()
            && HitTest::at(m_runtime->scene(), o->worldRect().center()).target == o;
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 5)
    {
        return m_window->runUntil(done, seconds);
    }

    void xdotool(const std::string& args)
    {
        ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << "xdotool " << args;
    }
    // Clicks the middle of the object, as the player would with the mouse.
    void click(const char* path)
    {
        auto* o = object(path);
        ASSERT_NE(o, nullptr) << path;
        SDL_Point size = m_window->size();
        CanvasTransform t = CanvasTransform::fit(size.x, size.y);
        Vec2 c = o->worldRect().center();
        xdotool("mousemove --window " + m_windowId + " --sync " + std::to_string(std::lround(t.toPixelX(c.x)))
            + " " + std::to_string(std::lround(t.toPixelY(c.y))) + " click 1");
    }
    // Finds the game's window among the X server's and gives it the keyboard.
    void focusWindow()
    {
        FILE* out = popen("xdotool search --sync --name '^Tovrin$' | head -n 1", "r");
        ASSERT_NE(out, nullptr);
        char line[64] = {};
        if (!std::fgets(line, sizeof line, out))
            line[0] = 0;
        pclose(out);
        m_windowId = std::to_string(std::strtoul(line, nullptr, 10));
        ASSERT_NE(m_windowId, "0") << "no window named Tovrin";
        xdotool("windowfocus --sync " + m_windowId);
    }

    std::unique_ptr<Runtime> m_runtime;
    std::unique_ptr<SdlWindow> m_window;
    std::string m_windowId;
};

TEST_F(InputMethod, TheNameIsTypedConvertedAndCommittedAndNothingIsLostOrLeftOn)
{
    focusWindow();
    ASSERT_TRUE(waitFor([&] { return active("/Canvas/StartTitle"); }, 20)) << "the title did not open";
    // The title's button takes taps once the boot screen has gone.
    ASSERT_TRUE(waitFor([&] { return reachable("/Canvas/StartTitle/StartButton"); }, 20));
    click("/Canvas/StartTitle/StartButton");
    ASSERT_TRUE(waitFor([&] { return active("/Canvas/CreateAccount"); })) << "the name entry did not open";

    // sakura, converted with Space to 桜 and committed with Enter (once the
    // name entry has faded in and takes taps).
    ASSERT_TRUE(waitFor([&] { return reachable("/Canvas/CreateAccount/InputNameArea/NameInputField"); }));
    click("/Canvas/CreateAccount/InputNameArea/NameInputField");
    ASSERT_TRUE(waitFor([&] { return field().focused() && SDL_IsTextInputActive(); }));
    xdotool("type --delay 40 sakura");
    ASSERT_TRUE(waitFor([&] { return field().composition() == "さくら"; }))
        << "composing '" << field().composition() << "', text '" << field().text()
        << "' (is Anthy in hiragana mode?)";
    for (int i = 0; i < 8 && field().composition() != "桜"; ++i) {
        std::string before = field().composition();
        xdotool("key space");
        waitFor([&] { return field().composition() != before; }, 2);
    }
    ASSERT_EQ(field().composition(), "桜");
    xdotool("key Return");
    ASSERT_TRUE(waitFor([&] { return field().text() == "桜" && field().composition().empty(); }));

    // Enter with nothing composed ends the edit and text input with it: keys
    // typed now compose nothing out of sight.
    xdotool("key Return");
    ASSERT_TRUE(waitFor([&] { return !field().focused() && !SDL_IsTextInputActive(); }));
    xdotool("type --delay 40 ka");
    waitFor([] { return false; }, 0.5);
    EXPECT_EQ(field().composition(), "");
    EXPECT_EQ(field().text(), "桜");

    click("/Canvas/CreateAccount/InputNameArea/OkButton");
    ASSERT_TRUE(waitFor([&] { return active("/Canvas/CreateAccount/CheckDialogBox"); }));
    EXPECT_EQ(object("/Canvas/CreateAccount/CheckDialogBox/UserNameText")->component<Text>()->text(), "桜");

    // Escape takes the confirmation's back button.
    xdotool("key Escape");
    ASSERT_TRUE(waitFor([&] { return !active("/Canvas/CreateAccount/CheckDialogBox"); }))
        << "Escape did not leave the confirmation";

    // はな still being composed when OK is clicked: committed, not lost.
    click("/Canvas/CreateAccount/InputNameArea/NameInputField");
    ASSERT_TRUE(waitFor([&] { return field().focused(); }));
    xdotool("type --delay 40 hana");
    ASSERT_TRUE(waitFor([&] { return field().composition() == "はな"; }));
    click("/Canvas/CreateAccount/InputNameArea/OkButton");
    ASSERT_TRUE(waitFor([&] { return active("/Canvas/CreateAccount/CheckDialogBox"); }));
    EXPECT_EQ(
        object("/Canvas/CreateAccount/CheckDialogBox/UserNameText")->component<Text>()->text(), "桜はな");
    EXPECT_FALSE(SDL_IsTextInputActive());
}

} // namespace
} // namespace tovrin
