#pragma once
// The scene's visual-novel engine: plays the scenario scripts of the data set
// and owns nothing of the game but their reading state. The game starts a
// chapter with StartScenario(label) and polls IsScenarioEnded() once per frame;
// its skip and auto toggles call SetSkipMode / SetAutoPage; all game state is
// reached through params(). The runtime calls update(dt) once per frame; the
// front-ends and the scripted runner read the state queries and forward taps
// and choices. The engine knows nothing of the scene: ScenarioView shows its
// state, and the running-changed callback lets it activate and deactivate.

#include "platform/scenario/MemoryReadPages.h"
#include "platform/scenario/ScenarioLibrary.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/scenario/ScenarioSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class Log;
class ParamStore;
class ReadPages;

class ScenarioEngine {
public:
    ScenarioEngine(Log& log, ParamStore& params);
    ScenarioEngine(const ScenarioEngine&) = delete;
    ScenarioEngine& operator=(const ScenarioEngine&) = delete;

    // ---- Content and settings ---------------------------------------------
    // Loads every script under folder; each error is logged and returned.
    std::vector<ScenarioError> loadFolder(const std::string& folder);
    // Replaces the scripts (a running scenario is ended first).
    void setLibrary(ScenarioLibrary library);
    const ScenarioLibrary& library() const { return m_library; }
    ScenarioSettings& settings() { return m_settings; }
    const ScenarioSettings& settings() const { return m_settings; }
    // Where read pages are remembered; null returns to the built-in memory one.
    // The save store attaches its persistent implementation here.
    void setReadPages(ReadPages* readPages);
    ReadPages& readPages() { return *m_readPages; }
    // Called with true when a scenario starts and false when it ends.
    void setRunningChanged(std::function<void(bool running)> callback);

    // ---- The game's interface ---------------------------------------------
    void StartScenario(std::string_view label);
    bool IsScenarioEnded() const;
    void EndScenario();
    void SetSkipMode(bool on);
    void SetAutoPage(bool on);
    ParamStore& params() { return m_params; }

    // ---- Frame and input --------------------------------------------------
    void update(double dt);
    void tap();
    bool choose(int n);
    // For the scripted runner: ends the scenario being played as if it had
    // been read to its end. Nothing further of the script runs.
    void finishScenario();

    // ---- State for the front-ends -----------------------------------------
    // The label started last (the chapter), and the label being played now
    // (differs after a @jump to a helper label).
    const std::string& currentLabel() const { return m_player.currentLabel(); }
    const std::string& playingLabel() const { return m_player.playingLabel(); }
    bool skipMode() const { return m_player.skipMode(); }
    bool autoPage() const { return m_player.autoPage(); }
    bool pageShown() const { return m_player.pageShown(); }
    const std::string& speaker() const { return m_player.speaker(); }
    std::string visibleText() const { return m_player.visibleText(); }
    const std::string& pageText() const { return m_player.pageText(); }
    bool pageComplete() const { return m_player.pageComplete(); }
    // See ScenarioPlayer::secondsUntilChange.
    double secondsUntilChange() const { return m_player.secondsUntilChange(); }
    bool choiceShown() const { return m_player.choiceShown(); }
    std::vector<std::string> choiceOptions() const { return m_player.choiceOptions(); }
    const std::string& background() const { return m_player.background(); }
    const std::string& character(ScenarioPosition position) const { return m_player.character(position); }
    const std::string& face(ScenarioPosition position) const { return m_player.face(position); }
    const std::string& music() const { return m_player.music(); }
    std::vector<std::string> takeSoundEffects() { return m_player.takeSoundEffects(); }
    const std::vector<ScenarioBacklogEntry>& backlog() const { return m_player.backlog(); }
    const ScenarioPlayer& player() const { return m_player; }

private:
    // Tells the callback when the running state changed since the last call.
    void notify();

    Log& m_log;
    ParamStore& m_params;
    ScenarioLibrary m_library;
    ScenarioSettings m_settings;
    MemoryReadPages m_memoryPages;
    ReadPages* m_readPages = &m_memoryPages;
    ScenarioPlayer m_player;
    std::function<void(bool)> m_runningChanged;
    bool m_wasRunning = false;
};

} // namespace tovrin
