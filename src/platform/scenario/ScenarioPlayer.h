#pragma once
// The executor of scenario scripts: a state machine over a ScenarioScript,
// stepped by update(dt) with the frame time and driven by the player's taps
// and choices. It runs statements until one needs the player or time (a page,
// a wait, a choice) and keeps what the front-ends show: the page being
// revealed letter by letter, the speaker, background and characters, the
// options of a choice, the music, and the backlog of this run's pages.
//
// Reading rules: a tap completes a page that is still appearing, and turns a
// complete one. Automatic page advance turns a complete page after
// autoBaseDelay + autoPerLetterDelay × letters. Skip mode shows pages whole and
// turns them every skipPageSeconds (or one per update), does not wait at
// @wait, and stops at choices; with skipReadPagesOnly it also stops at pages
// never read. Only pages that were turned by a tap or by automatic advance are
// marked read; pages passed by skipping are not.
//
// Faults of the script at run time (a @jump to a missing label, a loop that
// never reaches a page) are logged with file and line and end the scenario.
// ScenarioEngine owns one player; nothing else drives it.

#include "platform/scenario/ScenarioSettings.h"
#include "platform/scenario/ScenarioStatement.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class Log;
class ParamStore;
class ReadPages;
class ScenarioScript;

struct ScenarioBacklogEntry {
    std::string speaker; // empty for narration
    std::string text;
    bool operator==(const ScenarioBacklogEntry&) const = default;
};

class ScenarioPlayer {
public:
    enum class State { Ended, Running, Page, Waiting, Choosing };

    ScenarioPlayer(Log& log, ParamStore& params, const ScenarioSettings& settings, ReadPages& readPages);

    void setReadPages(ReadPages& readPages) { m_readPages = &readPages; }

    // Starts at a label (with or without '*') and runs up to the first page,
    // wait or choice. A missing label is logged; the player is then ended.
    bool start(const ScenarioScript& script, std::string_view label);
    // Ends at once; nothing more of the script runs.
    void stop();

    void update(double dt);
    // Frame time from now until update() would change what is shown (the
    // next letter, the end of a wait, an automatic or skipping page turn): 0
    // while statements are still to run, infinity while only the player can
    // move it on (a complete page, a choice) or it has ended. A front-end
    // with nothing else to do sleeps that long.
    double secondsUntilChange() const;
    void tap();
    // Picks option n (from 0) of the choice being shown; false if there is none such.
    bool choose(int n);

    void setSkipMode(bool on);
    void setAutoPage(bool on);
    bool skipMode() const { return m_skip; }
    bool autoPage() const { return m_auto; }

    // ---- What the front-ends show -----------------------------------------
    State state() const { return m_state; }
    bool ended() const { return m_state == State::Ended; }
    // The label the scenario was started at (kept after it ended), and the
    // label of the part being played now, which a @jump moves.
    const std::string& currentLabel() const { return m_startLabel; }
    const std::string& playingLabel() const { return m_label; }
    bool pageShown() const { return m_state == State::Page; }
    const std::string& speaker() const { return m_speaker; }
    const std::string& pageText() const { return m_pageText; }
    const std::string& pageId() const { return m_pageId; }
    std::string visibleText() const;
    std::size_t visibleLetters() const;
    bool pageComplete() const;
    bool choiceShown() const { return m_state == State::Choosing; }
    std::vector<std::string> choiceOptions() const;
    const std::string& background() const { return m_background; }
    const std::string& character(ScenarioPosition position) const;
    // The face shown over that character (its picture is <character>_<face>); empty for the normal face.
    const std::string& face(ScenarioPosition position) const;
    const std::string& music() const { return m_music; }
    // Sound effects started since the last call, oldest first.
    std::vector<std::string> takeSoundEffects();
    const std::vector<ScenarioBacklogEntry>& backlog() const { return m_backlog; }

private:
    void runUntilBlocked();
    void enterPage(const ScenarioStatement& page);
    void turnPage(bool read);
    // Consumes page time from `left`; true when automatic advance turned the page.
    bool advancePage(double& left);
    bool skippable() const;
    double autoDelay() const;
    bool evaluate(const ScenarioStatement& condition) const;
    void applySet(const ScenarioStatement& set);
    void finish();
    void clearPage();

    Log& m_log;
    ParamStore& m_params;
    const ScenarioSettings& m_settings;
    ReadPages* m_readPages;
    const ScenarioScript* m_script = nullptr;

    State m_state = State::Ended;
    std::size_t m_pc = 0;
    std::string m_startLabel;
    std::string m_label;
    bool m_skip = false;
    bool m_auto = false;

    // The page being shown. Times are seconds since the page appeared.
    std::string m_speaker;
    std::string m_pageText;
    std::string m_pageId;
    std::size_t m_letters = 0;
    double m_pageTime = 0.0;
    bool m_complete = false;
    double m_completedAt = 0.0;
    double m_autoSince = 0.0;
    double m_skipElapsed = 0.0;

    double m_waitLeft = 0.0;

    std::string m_background;
    std::array<std::string, 3> m_characters;
    std::array<std::string, 3> m_faces;
    std::string m_music;
    std::vector<std::string> m_sounds;
    std::vector<ScenarioBacklogEntry> m_backlog;
};

} // namespace tovrin
