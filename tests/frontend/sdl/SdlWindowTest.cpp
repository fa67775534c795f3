// The window's input handling, in a real SDL window of SDL's offscreen video
// driver (no display): events are pushed as a player's mouse and keyboard
// would send them, and the scene is checked after the window has run.

#include "frontend/sdl/SdlWindow.h"

#include "frontend/sdl/CanvasTransform.h"
#include "frontend/sdl/SdlFrontend.h"
#include "platform/Runtime.h"
#include "platform/scene/Button.h"
#include "platform/scene/InputField.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/services/AudioService.h"
#include "support/TempFolder.h"
#include "support/TovrinBinary.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tovrin {
namespace {

// Loads a runtime from the fixture data and opens a window on it. The tests put events into SDL's
// queue with the helpers below, and nothing reacts until run() works through them, so a whole
// sequence can be queued before its effects are checked.
class SdlWindowInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video subsystem starts, so it must be set before the
        // window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RuntimeOptions options;
        options.dataDir = fixturesDir() + "/frontend/data";
        options.savePath = std::filesystem::path();
        options.settingsPath = std::filesystem::path();
        options.scripted = true;
        options.echoLog = false;
        m_runtime = std::make_unique<Runtime>(options, nullptr);
        std::vector<std::string> errors;
        ASSERT_TRUE(m_runtime->load(errors)) << (errors.empty() ? "" : errors.front());
        SdlFrontendOptions windowOptions;
        // Lets run() return by itself after half a second, so a test can call it several times,
        // once for each batch of events.
        windowOptions.quitAfterSeconds = 0.5;
        m_window = std::make_unique<SdlWindow>(*m_runtime, windowOptions);
        std::string problem;
        ASSERT_TRUE(m_window->open(problem)) << problem;
        SDL_Point size = m_window->size();
        // Fitted to the size the window really got, so that at() hits the intended objects
        // whatever that size is.
        m_transform = CanvasTransform::fit(size.x, size.y);
    }
    void TearDown() override
    {
        // The window was built on a reference to the runtime, so it has to go first.
        m_window.reset();
        m_runtime.reset();
        unsetenv("SDL_VIDEODRIVER");
    }

    SDL_Point at(Vec2 canvas) const
    {
        return { static_cast<int>(std::lround(m_transform.toPixelX(canvas.x))),
            static_cast<int>(std::lround(m_transform.toPixelY(canvas.y))) };
    }
    // SDL_Event is a union: a move carries its position in the motion member, a press or release
    // in the button member. SDL_PushEvent copies the event, so the local may go out of scope.
    void mouse(Uint32 type, Vec2 canvas)
    {
        SDL_Event e {};
        SDL_Point p = at(canvas);
        if (type == SDL_MOUSEMOTION) {
            e.motion.type = type;
            e.motion.x = p.x;
            e.motion.y = p.y;
        } else {
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        SDL_PushEvent(&e);
    }
    void click(Vec2 canvas)
    {
        mouse(SDL_MOUSEBUTTONDOWN, canvas);
        mouse(SDL_MOUSEBUTTONUP, canvas);
    }
    // Pushes the press and the release from the same struct, changing only its type. No text event
    // follows from this, so typed characters have to be pushed with text().
    void key(SDL_Keycode code)
    {
        SDL_Event e {};
        e.key.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
        e.key.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    // At most one byte less than the buffer is copied into a zeroed event, so the string stays
    // terminated. A longer text would be cut, perhaps in the middle of a UTF-8 character, so keep
    // the texts short.
    void text(Uint32 type, const char* utf8)
    {
        SDL_Event e {};
        e.type = type;
        if (type == SDL_TEXTINPUT)
            std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        else
            std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
        SDL_PushEvent(&e);
    }
    // Gives null when no object has this path, so a caller should check the result before using
    // it.
    template <class T> T* find(const char* path) const
    {
        auto* object = m_runtime->scene().findPath(path);
        return object ? object->component<T>() : nullptr;
    }

    std::unique_ptr<Runtime> m_runtime;
    std::unique_ptr<SdlWindow> m_window;
    CanvasTransform m_transform;
};

TEST_F(SdlWindowInput, ClicksTapAndTheInputMethodFillsTheField)
{
    auto* skip = find<Toggle>("/Canvas/StartTitle/CheckSkip");
    auto* name = find<InputField>("/Canvas/StartTitle/Name");
    int starts = 0, quizzes = 0;
    find<Button>("/Canvas/StartTitle/StartButton")->onClick.AddListener([&] { ++starts; });
    find<Button>("/Canvas/StartTitle/QuizButton")->onClick.AddListener([&] { ++quizzes; });
    ASSERT_TRUE(skip && name);

    // Everything down to the Enter key is queued before run() and handled in this order, and the
    // later steps rely on the focus given by the click on the name field.
    click({ -250, -170 }); // the toggle
    click({ -250, -10 }); // the start button
    click({ 250, -10 }); // the quiz button, not interactable
    mouse(SDL_MOUSEBUTTONDOWN, { -250, -10 }); // pressed, then released elsewhere: no tap
    mouse(SDL_MOUSEBUTTONUP, { 400, 600 });
    click({ 0, -320 }); // the name field takes the focus
    // Text being composed is provisional and must not stay in the field: "ヒサメ" and "さま" are
    // committed, and Backspace then removes one whole character, which is three bytes in UTF-8,
    // leaving "ヒサメさ".
    text(SDL_TEXTEDITING, "ひさめ");
    text(SDL_TEXTINPUT, "ヒサメ");
    text(SDL_TEXTINPUT, "さま");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    EXPECT_EQ(m_window->run(), 0);

    EXPECT_TRUE(skip->isOn());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(quizzes, 0);
    EXPECT_EQ(name->text(), "ヒサメさ");
    EXPECT_EQ(name->composition(), "");
    EXPECT_FALSE(name->focused());
    EXPECT_EQ(find<Text>("/Canvas/StartTitle/Name/Text")->text(), "ヒサメさ");
    EXPECT_FALSE(SDL_IsTextInputActive()) << "the input method keeps taking keys after Enter";

    // Focused again and left with Escape, nothing composed: text input ends too.
    click({ 0, -320 });
    // Run once before Escape to make sure text input was really on again; otherwise finding it off
    // afterwards would prove nothing.
    EXPECT_EQ(m_window->run(), 0);
    EXPECT_TRUE(SDL_IsTextInputActive());
    key(SDLK_ESCAPE);
    EXPECT_EQ(m_window->run(), 0);
    EXPECT_FALSE(name->focused());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(starts, 1);
}

TEST_F(SdlWindowInput, EscapeClosesThePopUpAndTheListScrolls)
{
    m_runtime->scene().findPath("/Canvas/GetItem")->SetActive(true);
    int closes = 0;
    auto* close = find<Button>("/Canvas/GetItem/Panel/CloseButton");
    ASSERT_NE(close, nullptr);
    // The listener closes the pop-up itself: from CloseButton the first parent is Panel and the
    // second is GetItem. The count shows that Escape went through the button's own click handler,
    // and only once.
    close->onClick.AddListener([&] {
        ++closes;
        close->object().parent()->parent()->SetActive(false);
    });
    key(SDLK_ESCAPE);
    // Once the pop-up has gone, the wheel over the list scrolls it.
    EXPECT_EQ(m_window->run(), 0);
    EXPECT_EQ(closes, 1);

    auto* list = find<ScrollView>("/Canvas/StartTitle/Memories");
    ASSERT_NE(list, nullptr);
    // The wheel event below is given no position, so the pointer is first moved over the list.
    mouse(SDL_MOUSEMOTION, { 0, -650 });
    SDL_Event wheel {};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    // A negative y is a turn towards the user, which moves the list on and makes its offset grow.
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    EXPECT_EQ(m_window->run(), 0);
    EXPECT_GT(list->offset(), 0);

    // A drag upwards that starts on a row scrolls further and taps nothing.
    float before = list->offset();
    int taps = 0;
    m_runtime->scene()
        .findPath("/Canvas/StartTitle/Memories/Content")
        ->child(4)
        ->component<Button>()
        ->onClick.AddListener([&] { ++taps; });
    // Canvas y grows upwards, so going from -800 to -700 is a drag up by 100 units, made in steps
    // of 40 and 60. The button is released where the last move ended.
    mouse(SDL_MOUSEBUTTONDOWN, { 0, -800 });
    mouse(SDL_MOUSEMOTION, { 0, -760 });
    mouse(SDL_MOUSEMOTION, { 0, -700 });
    mouse(SDL_MOUSEBUTTONUP, { 0, -700 });
    EXPECT_EQ(m_window->run(), 0);
    EXPECT_GT(list->offset(), before);
    EXPECT_EQ(taps, 0);
}

TEST_F(SdlWindowInput, AChangeOfTheWindowScaleAppliesAtOnce)
{
    m_runtime->settings().windowScale = 0.3;
    m_runtime->applySettings();
    // The canvas is 1080 x 1920, so a scale of 0.3 gives 324 x 576. run() is not called in
    // between, so applySettings() has to resize the window itself.
    SDL_Point size = m_window->size();
    EXPECT_EQ(size.x, 324);
    EXPECT_EQ(size.y, 576);
}

// The window for a scale, within the display's usable area less the frame.
TEST(CanvasTransformWindow, FitsTheUsableAreaKeepingTheCanvasShape)
{
    struct Case {
        const char* what;
        double scale;
        int maxWidth, maxHeight, frameWidth, frameHeight;
        int width, height;
    };
    // A maximum of 0 means no limit. Otherwise the frame is taken off first and the other side
    // follows from the 1080 x 1920 shape, rounded down: 994 - 40 = 954 high gives 536.6, so 536
    // wide; 600 - 10 = 590 wide gives 1048.9, so 1048 high. The last case shows that 9.0 is cut to
    // 4.0, as 4 * 1080 = 4320.
    const Case cases[] = {
        { "room enough", 0.45, 1920, 1080, 0, 40, 486, 864 },
        { "no limit known", 0.5, 0, 0, 0, 0, 540, 960 },
        { "0.50 on a 1024-pixel screen less its panel", 0.5, 1280, 994, 0, 40, 536, 954 },
        { "too tall: fits the height less the title bar", 0.5, 1280, 960, 0, 40, 517, 920 },
        { "too wide for a narrow area", 1.0, 600, 2000, 10, 0, 590, 1048 },
        { "a scale out of range is clamped", 9.0, 0, 0, 0, 0, 4320, 7680 },
    };
    for (auto& c : cases) {
        PixelRect r
            = CanvasTransform::windowSize(c.scale, c.maxWidth, c.maxHeight, c.frameWidth, c.frameHeight);
        EXPECT_EQ(r.w, c.width) << c.what;
        EXPECT_EQ(r.h, c.height) << c.what;
        if (c.maxHeight > 0) {
            EXPECT_LE(r.h + c.frameHeight, c.maxHeight) << c.what;
        }
    }
}

TEST_F(SdlWindowInput, AMinimisedWindowPausesTheSoundUntilItIsRestored)
{
    auto windowEvent = [](Uint8 what) {
        SDL_Event e {};
        e.window.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // A single frame is enough to take the queued window event, so the sound must already be
    // paused when this call returns.
    m_window->showScriptFrame();
    EXPECT_TRUE(m_runtime->audio().paused());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    m_window->showScriptFrame();
    EXPECT_FALSE(m_runtime->audio().paused());
}

// The compose cache is named only where libX11 would use it and has none of
// its own: never over the player's own XCOMPOSECACHE or ~/.compose-cache.
TEST(SdlEnvironment, ComposeCacheIsTheGamesOwnOnlyWhereLibX11WouldUseItAndHasNone)
{
    const char* variables[] = { "DISPLAY", "HOME", "XDG_CACHE_HOME", "XCOMPOSECACHE" };
    // The values are copied because a later setenv may invalidate the pointer from getenv. An
    // empty optional marks a variable that was not set, which is different from one set to an
    // empty string.
    std::vector<std::optional<std::string>> saved;
    for (const char* v : variables) {
        const char* value = std::getenv(v);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    test::TempFolder withCache;
    std::filesystem::create_directories(withCache / ".compose-cache");
    // Kept in a named string because one of the cases below points into it with c_str().
    const std::string ownCacheHome = withCache.path().string();

    // A null pointer means that the variable is unset for the case, and an empty expected value
    // means that no folder is named.
    struct Case {
        const char* what;
        const char* display;
        const char* home;
        const char* xdgCache;
        const char* composeCache;
        bool privileged;
        std::optional<std::string> expected;
    };
    // The first case meets every condition, and each case after the second changes one thing in it
    // that must stop the folder from being named. XDG_CACHE_HOME, when set, takes the place of
    // .cache under HOME.
    const Case cases[] = {
        { "a player", ":0", "/home/me", nullptr, nullptr, false, "/home/me/.cache/tovrin/x11-compose" },
        { "XDG_CACHE_HOME", ":0", "/home/me", "/var/me", nullptr, false, "/var/me/tovrin/x11-compose" },
        { "root or set-id", ":0", "/home/me", nullptr, nullptr, true, std::nullopt },
        { "no X display", nullptr, "/home/me", nullptr, nullptr, false, std::nullopt },
        { "the player's own folder", ":0", "/home/me", nullptr, "/elsewhere", false, std::nullopt },
        { "libX11's own cache", ":0", ownCacheHome.c_str(), nullptr, nullptr, false, std::nullopt },
        { "no home", ":0", nullptr, nullptr, nullptr, false, std::nullopt },
    };
    auto put = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        put("DISPLAY", c.display);
        put("HOME", c.home);
        put("XDG_CACHE_HOME", c.xdgCache);
        put("XCOMPOSECACHE", c.composeCache);
        // The environment is read during the call, so it is set up just before. The privilege is
        // passed in, which lets the test try that case without being root.
        auto folder = x11ComposeCacheFolder(c.privileged);
        EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.expected) << c.what;
    }
    // The loop above uses expectations and not assertions, so a failing case still gets here and
    // later tests find the environment as it was.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        put(variables[i], saved[i] ? saved[i]->c_str() : nullptr);
    }
}

} // namespace
} // namespace tovrin
