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

#include "frontend/script/ScriptLexer.h"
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
    // A command returns nothing on success, or the failure message without
    // the file and line ("expected …, found …").
    using Command = std::function<std::optional<std::string>(ScriptRunner&, const ScriptLine&)>;

    ScriptRunner(Runtime& runtime, std::ostream& out);

    // `name` is the command's first word, or its first two ("expect text").
    void addCommand(const std::string& name, std::string usage, Command command);

    // Runs a script; returns 0 when every line held, 1 on the first failure
    // (printed to `out` as FILE:LINE: message), 2 when the file cannot be read.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& fileName);
    // Splits one line into words and quoted texts; false and `error` on a bad quote.
    static bool tokenize(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error);

    // ---- For commands -------------------------------------------------------
    Runtime& runtime() { return m_runtime; }
    std::ostream& out() { return m_out; }
    // Finds the object a path names (see PathQuery).
    PathMatch object(const std::string& path) const;
    void runFrames(int count);
    // Checks now and after each frame until `check` gives nothing or the
    // time-out passes; gives the last failure.
    std::optional<std::string> poll(const std::function<std::optional<std::string>()>& check);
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
    // Called after every frame the script runs (the window shows each one).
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

    void frame();
};

// Command families, each in its own file.
void registerCoreCommands(ScriptRunner& runner); // ScriptCommands.cpp
void registerScenarioCommands(ScriptRunner& runner); // ScenarioCommands.cpp
void registerAdvertCommands(ScriptRunner& runner); // AdvertCommands.cpp
void registerAudioCommands(ScriptRunner& runner); // AudioCommands.cpp
void registerServerCommands(ScriptRunner& runner); // ServerCommands.cpp

} // namespace tovrin
