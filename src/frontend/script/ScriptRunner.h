#pragma once
// Runs a play script against a Runtime: the player's actions (tap, type,
// frames, wait, clock, param) and expectations, one command per line. The
// language is described in docs/play-scripts.md.
//
// Expectations are polled: each is checked now and then after every frame
// (1/60 s) until it holds or the time-out (5 s of frame time, `timeout S`)
// runs out. The first one that fails stops the script with
// "FILE:LINE: expected …, found …".
//
// Commands are registered by name, so each area adds its own
// (scenario, adverts, server) without touching the core.
//
// The runner steps: advance() runs the script up to the next frame it needs
// and returns, so whoever owns the frame loop runs that frame (runText runs
// it at once; the browser page runs it from its own loop, between the page's
// events). A command that runs frames is a ScriptTask coroutine; taps go
// through tapAt(), which the front-end may turn into its own pointer events.

#include "frontend/script/ScriptLexer.h"
#include "frontend/script/ScriptTask.h"
#include "platform/Runtime.h"
#include "platform/scene/PathQuery.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tovrin {

class ScriptRunner {
public:
    // A command gives nothing on success, or the failure message without
    // the file and line ("expected …, found …"): at once (Action) or at the
    // end of the frames it runs (Command).
    using Result = std::optional<std::string>;
    using Command = std::function<ScriptTask(ScriptRunner&, const ScriptLine&)>;
    using Action = std::function<Result(ScriptRunner&, const ScriptLine&)>;

    ScriptRunner(Runtime& runtime, std::ostream& out);

    // `name` is the command's first word, or its first two ("expect text").
    void addCommand(const std::string& name, std::string usage, Command command);
    void addCommand(const std::string& name, std::string usage, Action action);

    // Runs a script; returns 0 when every line held, 1 on the first failure
    // (printed to `out` as FILE:LINE: message), 2 when the file cannot be read.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& fileName);

    // ---- The stepping form (what runText does, one frame at a time) ---------
    enum class Step {
        Frame, // run one frame of frameSeconds(), then call advance() again
        Finished, // the script ended: status() is its verdict
    };
    void begin(const std::string& text, const std::string& fileName);
    Step advance();
    double frameSeconds() const { return m_frameSeconds; }
    // 0 when every line held, 1 on the first failure; -1 while running.
    int status() const { return m_status; }
    // The line being run ("FILE:LINE"), for a front-end's progress.
    std::string where() const;
    // After a failure: the game's last log messages (when it records them).
    void printRecentLog();
    // Splits one line into words and quoted texts; false and `error` on a bad quote.
    static bool tokenize(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error);

    // ---- For commands -------------------------------------------------------
    Runtime& runtime() { return m_runtime; }
    std::ostream& out() { return m_out; }
    // Finds the object a path names (see PathQuery).
    PathMatch object(const std::string& path) const;
    // Waits for the next frame (of `seconds` frame time).
    struct FrameWait {
        ScriptRunner& runner;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept
        {
            runner.m_waiting = waiting;
            runner.m_frameSeconds = seconds;
        }
        void await_resume() const noexcept { }
    };
    FrameWait nextFrame(double seconds = 1.0 / 60) { return { *this, seconds }; }
    // Runs `count` frames (fewer when the game quits).
    ScriptTask runFrames(int count);
    // Checks now and after each frame until `check` gives nothing or the
    // time-out passes; gives the last failure.
    ScriptTask poll(std::function<Result()> check);
    // A player's tap at a canvas point, handled in the next frame.
    void tapAt(Vec2 point);
    // How a front-end taps (its own pointer events); without one the tap is
    // posted to the scene directly (HitTest::postTap).
    void setTapHook(std::function<void(Vec2)> hook) { m_tapHook = std::move(hook); }
    double timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }
    // The screenshot hook of a front-end; without one `screenshot` does nothing.
    void setScreenshotHook(std::function<std::optional<std::string>(const std::string& name)> hook)
    {
        m_screenshot = std::move(hook);
    }
    const std::function<std::optional<std::string>(const std::string&)>& screenshotHook() const
    {
        return m_screenshot;
    }
    // Called after every frame runText runs (the window shows each one).
    void setFrameHook(std::function<void()> hook) { m_frameHook = std::move(hook); }
    // Quotes a text as a script would write it: "a\nb".
    static std::string quote(const std::string& text);
    // The active tree below `object` with texts, one object per line.
    static std::string dump(const SceneObject& object);

private:
    struct Entry {
        std::string usage;
        Command command;
    };
    Runtime& m_runtime;
    std::ostream& m_out;
    std::map<std::string, Entry> m_commands;
    double m_timeout = 5.0;
    std::function<std::optional<std::string>(const std::string&)> m_screenshot;
    std::function<void()> m_frameHook;
    std::function<void(Vec2)> m_tapHook;

    // The script being run.
    std::string m_fileName;
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    ScriptLine m_line;
    ScriptTask m_task;
    std::coroutine_handle<> m_waiting;
    double m_frameSeconds = 1.0 / 60;
    int m_status = -1;

    const Entry* find(const ScriptLine& line) const;
    // Ends the command that has finished; false when the script ends with it.
    bool endCommand();
    void finish(int status);
};

// Command families, each in its own file.
void registerCoreCommands(ScriptRunner& runner); // ScriptCommands.cpp
void registerScenarioCommands(ScriptRunner& runner); // ScenarioCommands.cpp
void registerAdvertCommands(ScriptRunner& runner); // AdvertCommands.cpp
void registerAudioCommands(ScriptRunner& runner); // AudioCommands.cpp
void registerServerCommands(ScriptRunner& runner); // ServerCommands.cpp

} // namespace tovrin
