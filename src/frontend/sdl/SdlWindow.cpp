#include "frontend/sdl/SdlWindow.h"

#include "frontend/sdl/FontLocator.h"
#include "frontend/sdl/PictureCodec.h"
#include "frontend/sdl/SdlAudio.h"
#include "platform/Runtime.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Slider.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"
#include "platform/services/StartTrace.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h> // malloc_trim
#endif

namespace tovrin {

namespace {
constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kWheelStep = 120;

using SteadyClock = std::chrono::steady_clock;

} // namespace

SdlWindow::SdlWindow(Runtime& runtime, SdlFrontendOptions options)
    : m_runtime(runtime)
    , m_options(options)
{ }

SdlWindow::~SdlWindow()
{
    m_runtime.onSettingsApplied({});
    if (m_audio) {
        m_runtime.audio().setBackend(nullptr);
        m_audio.reset();
    }
    m_renderer.reset();
    if (m_sdl)
        SDL_DestroyRenderer(m_sdl);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_sdlStarted) {
        TTF_Quit();
        SDL_Quit();
    }
}

Scene& SdlWindow::scene()
{
    return m_runtime.scene();
}

bool SdlWindow::open(std::string& problem)
{
    auto font = FontLocator::find(m_runtime.settings().fontPath, problem);
    if (!font)
        return false;
    StartTrace::mark("font located");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
    if (!driver || !*driver) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The window's pixels go to X11 or Wayland directly, not through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    restoreSdlEnvironment();
    if (!started) {
        problem = SDL_GetError();
        return false;
    }
    m_sdlStarted = true;
    if (TTF_Init() != 0) {
        problem = TTF_GetError();
        return false;
    }
    StartTrace::mark("SDL video");
    const auto& settings = m_runtime.settings();
    // Never larger than the display's usable area (less its panels), with room
    // for a title bar until the window manager says how large its frame is.
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {};
    PixelRect size = CanvasTransform::windowSize(settings.windowScale, usable.w, usable.h, 0, kTitleBarGuess);
    int width = size.w;
    int height = size.h;
    m_appliedScale = settings.windowScale;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_window
        = SDL_CreateWindow("Tovrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        problem = SDL_GetError();
        return false;
    }
    // SDL's own renderer choice (SDL_RENDER_DRIVER=opengl, ...) when one is
    // asked for; else the software renderer, which draws the same pixels as
    // the screenshots and starts fast and small: the canvas is 2D, its
    // pictures are kept at the window's scale and its texts are cached.
    m_sdl = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_sdl) {
        problem = SDL_GetError();
        return false;
    }
    StartTrace::mark("window and renderer");
    SdlRendererOptions options;
    // The software renderer draws into the window's own surface, which keeps
    // its pixels: a frame redraws and sends to the screen only what changed.
    SDL_RendererInfo info {};
    m_keepsPixels = SDL_GetRendererInfo(m_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    options.keepsPixels = m_keepsPixels;
    options.fontPath = *font;
    options.pictureFolder = m_runtime.options().dataDir / "images";
    if (auto* assets = m_runtime.services().assets)
        options.locate = [assets](const std::string& path) { return assets->locate(path); };
    options.report = [this](const std::string& message) { m_runtime.log().warning("window: " + message); };
    m_renderer = std::make_unique<SdlRenderer>(m_sdl, options);
    if (!m_renderer->ok()) {
        problem = m_renderer->error();
        return false;
    }
    StartTrace::mark("font read");
    // Text input runs only while a field has the focus (SDL starts it by default).
    SDL_StopTextInput();
    fitWindow(settings.windowScale);
    resized();
    // A change of the window scale in the configuration applies at once.
    m_runtime.onSettingsApplied([this](const Settings& applied) {
        if (applied.windowScale != m_appliedScale) {
            m_appliedScale = applied.windowScale;
            fitWindow(applied.windowScale);
        }
    });
    return true;
}

void SdlWindow::fitWindow(double scale)
{
    if (!m_window || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
        return;
    int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
        usable = {};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
        top = kTitleBarGuess;
    PixelRect size = CanvasTransform::windowSize(scale, usable.w, usable.h, left + right, top + bottom);
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w == size.w && h == size.h)
        return;
    SDL_SetWindowSize(m_window, size.w, size.h);
    if (usable.w > 0 && usable.h > 0) {
        // Kept inside the usable area, frame and all.
        int x = 0, y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        x = std::clamp(x, usable.x + left, std::max(usable.x + left, usable.x + usable.w - right - size.w));
        y = std::clamp(y, usable.y + top, std::max(usable.y + top, usable.y + usable.h - bottom - size.h));
        SDL_SetWindowPosition(m_window, x, y);
    }
    resized();
}

void SdlWindow::openAudio()
{
    // A play script shown in the window stays silent.
    if (m_runtime.options().scripted)
        return;
    m_audio = std::make_unique<SdlAudio>(&m_runtime.log());
    std::string problem;
    if (!m_audio->open(problem)) {
        m_runtime.log().warning("window: " + problem + "; the game plays without sound");
        m_audio.reset();
        return;
    }
    m_runtime.audio().setBackend(m_audio.get());
}

SDL_Point SdlWindow::size() const
{
    SDL_Point p { 0, 0 };
    if (m_window)
        SDL_GetWindowSize(m_window, &p.x, &p.y);
    return p;
}

void SdlWindow::resized()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    m_renderer->setTargetSize(w, h);
    m_renderer->invalidate();
}

Vec2 SdlWindow::canvasPoint(int windowX, int windowY) const
{
    // The renderer's output may be larger than the window (high-density screens).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_sdl, &ow, &oh);
    float x = windowX * static_cast<float>(ow) / std::max(1, ww);
    float y = windowY * static_cast<float>(oh) / std::max(1, wh);
    return m_renderer->transform().toCanvas(x, y);
}

int SdlWindow::run()
{
    loop({});
    return 0;
}

bool SdlWindow::runUntil(const std::function<bool()>& done, double maxSeconds)
{
    double saved = m_options.quitAfterSeconds;
    m_options.quitAfterSeconds = maxSeconds;
    loop(done);
    m_options.quitAfterSeconds = saved;
    return done();
}

void SdlWindow::loop(const std::function<bool()>& done)
{
    auto start = SteadyClock::now();
    // The first frame runs at once (first starts, layout), then it is drawn.
    auto last = start - std::chrono::milliseconds(20);
    bool busy = true;
    while (!m_quit) {
        auto now = SteadyClock::now();
        double sinceFrame = std::chrono::duration<double>(now - last).count();
        // An idle screen sleeps until the next frame it asked for (a countdown's
        // next second), input wakes it earlier.
        // Never more than 60 frames a second, whatever asks for the next one.
        double frameGap = busy ? kFrameSeconds : std::max(kFrameSeconds, m_runtime.idleSeconds());
        int waitMs = std::clamp(static_cast<int>(std::ceil((frameGap - sinceFrame) * 1000)), 0, 1000);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs)) {
            handle(event);
            while (SDL_PollEvent(&event))
                handle(event);
        }
        if (m_quit)
            break;
        now = SteadyClock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        bool due = dt >= frameGap - 0.002;
        if (due || scene().hasPendingInput()) {
            const Scene* before = &scene();
            std::uint64_t version = scene().visualVersion();
            const bool input = scene().hasPendingInput();
            // Frame time follows the clock, but not across a long stall (a
            // suspended machine): at most a quarter second or the planned gap.
            m_runtime.frame(std::min(dt, std::max(0.25, frameGap + 0.05)));
            if (m_drawnScene == nullptr)
                StartTrace::mark("first frame");
            last = now;
            // A change made by input, or one that other screens follow (new
            // parameters, screens to start), is followed by a frame at once;
            // one that only a timer made (the page-end mark's blink, a
            // countdown) is all there is until the next wake-up.
            const bool settling = scene().visualVersion() != version
                && (input || scene().hasPendingStarts() || m_runtime.paramsChangedInLastFrame());
            busy = &scene() != before || settling || scene().transitionsRunning() || scene().hasPendingInput()
                || m_gesture.held();
        }
        if (m_runtime.quitRequested())
            break;
        if (&scene() != m_drawnScene) {
            m_drawnScene = &scene();
            m_renderer->invalidate();
            // A data update read a new data set: its pictures replace the ones loaded.
            if (auto folder = m_runtime.dataFolder(); folder != m_drawnDataFolder) {
                m_drawnDataFolder = folder;
                m_renderer->forgetPictures();
            }
        }
        if (m_renderer->drawIfChanged(scene(), m_display)) {
            StartTrace::mark("first draw");
            present();
            StartTrace::mark("present");
            StartTrace::report();
            presented();
            if (m_options.quitAfterFirstFrame)
                break;
            // The sound device opens once the first picture is shown: the
            // connection to the sound server is no part of the wait for it.
            if (!m_audioTried) {
                m_audioTried = true;
                openAudio();
                // What the start read and built only to get here (the scene
                // file's tree, the scenario sources, decoded pictures before
                // scaling) has been freed; its pages go back to the system
                // instead of staying with the idle game.
#ifdef __GLIBC__
                malloc_trim(0);
#endif
            }
        }
        updateTextInput();
        if (m_audio)
            m_audio->closeWhenSilent(SDL_GetTicks64() / 1000.0);
        if (m_options.quitAfterSeconds > 0
            && std::chrono::duration<double>(SteadyClock::now() - start).count()
                >= m_options.quitAfterSeconds)
            break;
        if (done && done())
            break;
    }
}

bool SdlWindow::showScriptFrame()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || event.type == SDL_WINDOWEVENT)
            handle(event);
    }
    if (&scene() != m_drawnScene) {
        m_drawnScene = &scene();
        m_renderer->invalidate();
    }
    if (m_renderer->drawIfChanged(scene(), m_display))
        present();
    return !m_quit;
}

void SdlWindow::present()
{
    // Only the part drawn goes to the screen; the window surface is the
    // software renderer's target, so flushing its drawing is all it needs.
    if (auto area = m_renderer->drawnArea(); area && m_keepsPixels) {
        SDL_RenderFlush(m_sdl);
        SDL_UpdateWindowSurfaceRects(m_window, &*area, 1);
        return;
    }
    SDL_RenderPresent(m_sdl);
}

std::optional<std::string> SdlWindow::savePicture(const std::string& path)
{
    // Drawn afresh and read back before presenting: after a present the
    // back buffer's contents are undefined.
    m_renderer->drawScene(scene(), m_display);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return std::string("cannot make a picture of the window: ") + SDL_GetError();
    std::optional<std::string> problem;
    if (SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0)
        problem = std::string("cannot read the window's pixels: ") + SDL_GetError();
    else if (std::string why; !PictureCodec::writePng(surface, path, why))
        problem = why;
    SDL_FreeSurface(surface);
    SDL_RenderPresent(m_sdl);
    return problem;
}

void SdlWindow::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED
            || event.window.event == SDL_WINDOWEVENT_RESIZED)
            resized();
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            m_renderer->invalidate();
        // No sound from a window the player cannot see.
        else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED
            || event.window.event == SDL_WINDOWEVENT_HIDDEN)
            m_runtime.audio().setPaused(AudioService::PauseReason::WindowHidden, true);
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN
            || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            m_runtime.audio().setPaused(AudioService::PauseReason::WindowHidden, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            pointerDown(canvasPoint(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        m_mouse = canvasPoint(event.motion.x, event.motion.y);
        if (m_gesture.held())
            pointerMove(m_mouse);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_gesture.held())
            pointerUp(canvasPoint(event.button.x, event.button.y), event.button.timestamp);
        break;
    case SDL_MOUSEWHEEL:
        wheel(event.wheel.preciseY != 0 ? event.wheel.preciseY : static_cast<float>(event.wheel.y));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(event.key);
        break;
    case SDL_TEXTINPUT: {
        std::string text = event.text.text;
        scene().post([this, text] {
            if (auto* field = HitTest::focusedField(scene()))
                field->commitText(text);
        });
        break;
    }
    case SDL_TEXTEDITING: {
        std::string text = event.edit.text;
        scene().post([this, text] {
            if (auto* field = HitTest::focusedField(scene()))
                field->setComposition(text);
        });
        break;
    }
    default:
        break;
    }
}

void SdlWindow::pointerDown(Vec2 point)
{
    m_gesture.down(scene(), point);
    takePressedLook();
}

void SdlWindow::pointerMove(Vec2 point)
{
    m_gesture.move(scene(), point);
    takePressedLook();
}

void SdlWindow::takePressedLook()
{
    if (m_gesture.takeChanged()) {
        m_display.pressedPath = m_gesture.pressedPath();
        m_renderer->markChanged();
    }
}

void SdlWindow::presented()
{
    m_shownBefore = m_shown;
    m_shown = { scene().frameIndex(), SDL_GetTicks() };
}

void SdlWindow::pointerUp(Vec2 point, std::uint32_t timestamp)
{
    bool tap = m_gesture.up(scene(), point);
    takePressedLook();
    if (!tap)
        return;
    // A tap queued while a frame ran was made on what was shown before it.
    bool beforeLastPresent = static_cast<std::int32_t>(timestamp - m_shown.ticks) < 0;
    HitTest::postTap(scene(), point, beforeLastPresent ? m_shownBefore.frame : m_shown.frame);
}

void SdlWindow::wheel(float lines)
{
    Vec2 at = m_mouse;
    scene().post([this, at, lines] {
        if (auto* scroll = HitTest::at(scene(), at).scroll)
            scroll->scrollBy(-lines * kWheelStep);
    });
}

void SdlWindow::key(const SDL_KeyboardEvent& event)
{
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Keycode code = event.keysym.sym;
    ScenarioEngine& scenario = m_runtime.scenario();
    if (code == SDLK_LCTRL || code == SDLK_RCTRL) {
        if (down && !event.repeat && !m_ctrlSkipping && !scenario.IsScenarioEnded()) {
            m_ctrlSkipping = true;
            m_skipBefore = scenario.skipMode();
            scene().post([&scenario] { scenario.SetSkipMode(true); });
        } else if (!down && m_ctrlSkipping) {
            m_ctrlSkipping = false;
            bool before = m_skipBefore;
            scene().post([&scenario, before] { scenario.SetSkipMode(before); });
        }
        return;
    }
    if (!down)
        return;
    if (code == SDLK_F11) {
        bool full = !(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetWindowFullscreen(m_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        m_runtime.settings().fullscreen = full;
        // Remembered for the next start.
        std::string problem;
        if (!m_runtime.saveSettings(problem))
            m_runtime.log().warning("window: the full-screen setting was not saved: " + problem);
        if (!full)
            fitWindow(m_runtime.settings().windowScale);
        resized();
        return;
    }
    // Whether a field is being edited is decided when the event runs, after
    // the taps posted before it (one of which may have focused the field).
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    if (enter || code == SDLK_SPACE) {
        scene().post([this, &scenario, enter] {
            if (auto* field = HitTest::focusedField(scene())) {
                if (enter)
                    field->endEdit(EditEnd::Submit);
            } else if (!scenario.IsScenarioEnded()) {
                scenario.tap();
            }
        });
    } else if (code == SDLK_ESCAPE && !event.repeat) {
        scene().post([this] {
            if (auto* field = HitTest::focusedField(scene()))
                field->endEdit(EditEnd::Cancel);
            else if (auto* button = HitTest::cancelButton(scene()))
                button->click();
        });
    } else if (code == SDLK_BACKSPACE) {
        scene().post([this] {
            if (auto* field = HitTest::focusedField(scene()))
                field->deleteBackward();
        });
    }
}

void SdlWindow::updateTextInput()
{
    TextInputChange change = m_textInput.update(scene(), m_renderer->caretRect());
    if (change.stop)
        SDL_StopTextInput();
    if (change.start)
        SDL_StartTextInput();
    if (change.caret) {
        // In window coordinates; the renderer's output may be larger.
        PixelRect p = m_renderer->transform().toPixels(*change.caret);
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetRendererOutputSize(m_sdl, &ow, &oh);
        SDL_Rect r { p.x * ww / std::max(1, ow), p.y * wh / std::max(1, oh),
            std::max(1, p.w * ww / std::max(1, ow)), std::max(1, p.h * wh / std::max(1, oh)) };
        SDL_SetTextInputRect(&r);
    }
}

} // namespace tovrin
