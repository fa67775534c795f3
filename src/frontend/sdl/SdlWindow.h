#pragma once
// The game's window: the canvas scaled into it with letterboxing, drawn by
// SdlRenderer only when something visible changed, and the player's input
// turned into scene events. Created by runSdlFrontend.
//
// Input: a mouse button or a finger (SDL turns touches into mouse events)
// presses what HitTest finds and taps it when released over the same thing;
// dragging moves a scroll view or a slider, the wheel scrolls. Enter or Space
// advances a running scenario, holding Ctrl skips, Escape presses the screen's
// cancel button (HitTest::cancelButton), F11 toggles full screen. A field
// being edited takes text from the input method (on only while a field is
// edited, TextInputTracker): the composition is shown in the field while it
// is typed, the candidate window opens at the caret, committed text is added
// to the field's text; Enter ends the edit, Escape cancels it (InputField).
//
// Pacing: while things move (texts appearing, fades, input) frames run at
// 60 per second; on a still screen the loop sleeps in SDL_WaitEventTimeout
// until input or the next frame something asked for (Runtime::idleSeconds: a
// letter of the story, the page-end mark's blink, a countdown's second), at
// most a second. A frame then draws and sends to the screen only the part of
// the picture that changed (SdlRenderer::drawnArea), and the sound device
// closes after a while of silence (SdlAudio::closeWhenSilent), so an idle
// screen costs next to nothing.

#include "frontend/sdl/SdlFrontend.h"
#include "frontend/sdl/SdlRenderer.h"
#include "platform/scene/DisplayList.h"
#include "platform/scene/PointerGesture.h"
#include "platform/scene/TextInputTracker.h"

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovrin {

class Runtime;
class Scene;
class SdlAudio;

class SdlWindow {
public:
    SdlWindow(Runtime& runtime, SdlFrontendOptions options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool open(std::string& problem);
    // Runs until the window closes or the game quits; the exit code.
    int run();
    // Runs until `done` answers true (asked after each turn of the loop), the
    // window closes, or `maxSeconds` pass; returns what `done` answers then.
    // For tests that drive the window from outside (a real input method).
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    // The window's size in its own coordinates (those of mouse events).
    SDL_Point size() const;

    // For a play script shown in the window: the script runs the frames and
    // calls this after each one; it draws what changed and answers the
    // window's own events (expose, resize, close), leaving the pointer and
    // keys to the script. False once the window was closed.
    bool showScriptFrame();
    // Saves the window's current picture as a PNG (what the player sees).
    std::optional<std::string> savePicture(const std::string& path);

private:
    void loop(const std::function<bool()>& done);
    void openAudio();
    void handle(const SDL_Event& event);
    void pointerDown(Vec2 point);
    void pointerMove(Vec2 point);
    // Copies the gesture's pressed look into what is drawn.
    void takePressedLook();
    // `timestamp` is the event's time (SDL ticks): a tap made before the last
    // frame was presented was made on the frame shown before it.
    void pointerUp(Vec2 point, std::uint32_t timestamp);
    // Shows what the renderer drew last: all of it, or only the area it redrew.
    void present();
    void presented();
    void key(const SDL_KeyboardEvent& event);
    void wheel(float lines);
    void updateTextInput();
    void resized();
    Vec2 canvasPoint(int windowX, int windowY) const;
    Scene& scene();

    Runtime& m_runtime;
    SdlFrontendOptions m_options;
    // Sized to the window scale within the display's usable area.
    void fitWindow(double scale);
    // Pixels a title bar takes, until the window manager tells.
    static constexpr int kTitleBarGuess = 40;
    double m_appliedScale = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::unique_ptr<SdlAudio> m_audio; // null: no sound
    bool m_audioTried = false;
    bool m_sdlStarted = false;
    bool m_keepsPixels = false; // the software renderer, drawing into the window surface
    bool m_quit = false;

    // The pointer.
    Vec2 m_mouse;
    PointerGesture m_gesture;
    DisplayOptions m_display;

    // Keys and text input.
    bool m_ctrlSkipping = false;
    bool m_skipBefore = false;
    TextInputTracker m_textInput;

    const Scene* m_drawnScene = nullptr;
    std::filesystem::path m_drawnDataFolder;
    // The last two frames presented: the scene's frame index and when.
    struct Shown {
        std::uint64_t frame = 0;
        std::uint32_t ticks = 0;
    };
    Shown m_shown;
    Shown m_shownBefore;
};

} // namespace tovrin
