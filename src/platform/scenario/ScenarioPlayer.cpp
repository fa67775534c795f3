/*
 * Runs a scenario script from block to block. Starting, turning a page, choosing an option and
 * outlasting a wait all lead into runUntilBlocked(), which executes statements from m_pc on until
 * the state is no longer Running. While a page, wait or choice is up, m_pc stays on its statement,
 * and whatever leaves that statement moves m_pc first. update() pays for reveals, waits and turns
 * out of one frame's time and hands the remainder on, so a long frame can pass several of them.
 * The script is held by pointer and has to outlive the run.
 */
#include "platform/scenario/ScenarioPlayer.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ReadPages.h"
#include "platform/scenario/ScenarioScript.h"
#include "platform/scenario/ScenarioText.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovrin {

namespace {

// Statements run without reaching a page, wait or choice before the player
// gives up: only a @jump loop gets there, and it would freeze the game.
constexpr int kMaxStepsWithoutBlock = 100000;
// Sound effects kept for a front-end that does not take them.
constexpr std::size_t kMaxPendingSounds = 32;

// Used as an index into m_characters and m_faces, so a position's numeric value has to be from 0
// to 2.
std::size_t slot(ScenarioPosition position)
{
    return static_cast<std::size_t>(position);
}

} // namespace

// Settings are kept by reference and read at each use, so a change takes effect in the middle of a
// page. The read pages are kept as a pointer because setReadPages() can replace them.
ScenarioPlayer::ScenarioPlayer(
    Log& log, ParamStore& params, const ScenarioSettings& settings, ReadPages& readPages)
    : m_log(log)
    , m_params(params)
    , m_settings(settings)
    , m_readPages(&readPages)
{ }

// True means only that the label was found: a script without a page, wait or choice may already
// have ended on return. Skip mode and automatic advance carry over from the previous run.
bool ScenarioPlayer::start(const ScenarioScript& script, std::string_view label)
{
    finish();
    m_script = &script;
    m_background.clear();
    for (auto& character : m_characters)
        character.clear();
    for (auto& face : m_faces)
        face.clear();
    m_music.clear();
    m_sounds.clear();
    m_backlog.clear();
    std::string name(label.starts_with('*') ? label.substr(1) : label);
    // Set before the lookup, so currentLabel() names the requested label even when it is missing.
    m_startLabel = name;
    m_label = name;
    auto index = script.findLabel(name);
    if (!index) {
        m_log.error("scenario: label *" + name + " not found; the scenario ends");
        return false;
    }
    // Starts behind the label, because running into a Label statement ends the scenario.
    m_pc = *index + 1;
    m_state = State::Running;
    runUntilBlocked();
    return true;
}

void ScenarioPlayer::stop()
{
    finish();
}

// Only the page and the wait are cleared. Background, characters, music and backlog stay readable
// after the end, until the next start().
void ScenarioPlayer::finish()
{
    m_state = State::Ended;
    clearPage();
    m_waitLeft = 0.0;
}

void ScenarioPlayer::clearPage()
{
    m_speaker.clear();
    m_pageText.clear();
    m_pageId.clear();
    m_letters = 0;
    m_pageTime = 0.0;
    m_complete = false;
    m_completedAt = 0.0;
    m_autoSince = 0.0;
    m_skipElapsed = 0.0;
}

void ScenarioPlayer::runUntilBlocked()
{
    int steps = 0;
    while (m_state == State::Running) {
        // Running off the end of the script counts as a normal end, like an End statement.
        if (m_pc >= m_script->size()) {
            finish();
            return;
        }
        const ScenarioStatement& s = m_script->at(m_pc);
        if (++steps > kMaxStepsWithoutBlock) {
            m_log.error("scenario: " + m_script->location(s) + ": no page, wait or choice after "
                + std::to_string(kMaxStepsWithoutBlock) + " statements (a @jump loop?); the scenario ends");
            finish();
            return;
        }
        switch (s.kind) {
        // A part does not fall through into the next label; only a jump leads there.
        case ScenarioStatementKind::Label:
        case ScenarioStatementKind::End:
            finish();
            return;
        case ScenarioStatementKind::Page:
            enterPage(s);
            return;
        case ScenarioStatementKind::Background:
            m_background = s.name;
            m_pc++;
            break;
        case ScenarioStatementKind::Show:
            // A character stands in one place only, and a place holds one character.
            for (std::size_t i = 0; i < m_characters.size(); i++) {
                if (m_characters[i] == s.name) {
                    m_characters[i].clear();
                    m_faces[i].clear();
                }
            }
            // Placed after the loop above, which would otherwise wipe the character again. Showing
            // someone at a new place empties the old one, and whoever stood here is replaced.
            m_characters[slot(s.position)] = s.name;
            m_faces[slot(s.position)] = s.face;
            m_pc++;
            break;
        case ScenarioStatementKind::Hide:
            for (std::size_t i = 0; i < m_characters.size(); i++) {
                if (s.all || m_characters[i] == s.name) {
                    m_characters[i].clear();
                    m_faces[i].clear();
                }
            }
            m_pc++;
            break;
        case ScenarioStatementKind::Wait:
            // m_pc is left on the wait when it blocks; update() steps past it once the time is
            // used up.
            if (s.seconds <= 0.0 || m_skip) {
                m_pc++;
            } else {
                m_waitLeft = s.seconds;
                m_state = State::Waiting;
                return;
            }
            break;
        case ScenarioStatementKind::Music:
            m_music = s.name;
            m_pc++;
            break;
        case ScenarioStatementKind::Sound:
            // At the limit the oldest sound is dropped, so the newest ones are kept.
            if (m_sounds.size() >= kMaxPendingSounds)
                m_sounds.erase(m_sounds.begin());
            m_sounds.push_back(s.name);
            m_pc++;
            break;
        case ScenarioStatementKind::Set:
            applySet(s);
            m_pc++;
            break;
        case ScenarioStatementKind::If:
            // A true condition goes on with the next statement, a false one continues at the
            // target.
            m_pc = evaluate(s) ? m_pc + 1 : s.target;
            break;
        case ScenarioStatementKind::Goto:
            m_pc = s.target;
            break;
        case ScenarioStatementKind::Jump: {
            auto index = m_script->findLabel(s.name);
            if (!index) {
                m_log.error("scenario: " + m_script->location(s) + ": @jump to unknown label *" + s.name
                    + "; the scenario ends");
                finish();
                return;
            }
            m_label = s.name;
            m_pc = *index + 1;
            break;
        }
        case ScenarioStatementKind::Choice:
            m_state = State::Choosing;
            return;
        }
    }
}

void ScenarioPlayer::enterPage(const ScenarioStatement& page)
{
    clearPage();
    m_speaker = page.name;
    m_pageText = page.text;
    m_pageId = page.pageId;
    m_letters = ScenarioText::letterCount(page.text);
    // With no letter speed or no letters the page is complete at time 0, so the automatic delay
    // counts from its appearance.
    m_complete = m_settings.textSpeed <= 0.0 || m_letters == 0;
    m_state = State::Page;
    // Recorded on entry, so skipped pages are in the backlog too, and a page reached twice is
    // listed twice.
    m_backlog.push_back({ m_speaker, m_pageText });
}

void ScenarioPlayer::turnPage(bool read)
{
    // Has to come before clearPage(), which empties m_pageId. Pages without an id are not
    // recorded.
    if (read && !m_pageId.empty())
        m_readPages->markRead(m_pageId);
    clearPage();
    m_pc++;
    m_state = State::Running;
    runUntilBlocked();
}

bool ScenarioPlayer::skippable() const
{
    return m_skip && (!m_settings.skipReadPagesOnly || m_readPages->isRead(m_pageId));
}

// Negative settings count as zero. With a base of 1 s and 0.05 s per letter, 40 letters give 3 s.
double ScenarioPlayer::autoDelay() const
{
    return std::max(0.0, m_settings.autoBaseDelay) + std::max(0.0, m_settings.autoPerLetterDelay) * m_letters;
}

bool ScenarioPlayer::advancePage(double& left)
{
    if (!m_complete) {
        // The exact end of the reveal is used, not the end of the frame, so the automatic delay
        // does not depend on frame length.
        const double revealEnd = m_settings.textSpeed > 0.0 ? m_letters / m_settings.textSpeed : 0.0;
        // With the slack visibleLetters() gives, so the last letter and the
        // page's completion come in the same update.
        if (m_pageTime + left + 1e-9 >= revealEnd) {
            m_complete = true;
            m_completedAt = revealEnd;
        }
    }
    if (m_complete && m_auto) {
        // Example: 20 letters at 20 per second are complete at 1 s; with a delay of 2 s the page
        // turns at 3 s. A single step of 3.5 s from the start does both and leaves 0.5 s for what
        // follows.
        const double turnAt = std::max(m_completedAt, m_autoSince) + autoDelay();
        const double need = std::max(0.0, turnAt - m_pageTime);
        if (left >= need) {
            left -= need;
            turnPage(true);
            return true;
        }
    }
    m_pageTime += left;
    left = 0.0;
    return false;
}

void ScenarioPlayer::update(double dt)
{
    if (m_state == State::Ended)
        return;
    // A negative, infinite or NaN step counts as zero time, yet a page or wait that needs no time
    // can still be passed.
    double left = std::isfinite(dt) && dt > 0.0 ? dt : 0.0;
    bool skippedThisUpdate = false;
    // The bound stops a script that loops through pages costing no time, such as instant text with
    // a zero automatic delay.
    for (int guard = 0; guard < kMaxStepsWithoutBlock && m_state != State::Ended; guard++) {
        switch (m_state) {
        case State::Ended:
        case State::Choosing:
            return;
        case State::Running:
            runUntilBlocked();
            break;
        case State::Waiting:
            if (!m_skip && left < m_waitLeft) {
                m_waitLeft -= left;
                return;
            }
            // A wait of 0.2 s in a step of 0.5 s leaves 0.3 s for the next page. Under skip mode
            // the wait costs nothing.
            left = m_skip ? left : left - m_waitLeft;
            m_waitLeft = 0.0;
            m_pc++;
            m_state = State::Running;
            runUntilBlocked();
            break;
        case State::Page:
            if (skippable()) {
                m_complete = true;
                const double perPage = m_settings.skipPageSeconds;
                if (perPage <= 0.0) {
                    // Without a pace only one page is turned per update. The page that follows is
                    // still marked complete above, so it is shown whole.
                    if (skippedThisUpdate)
                        return;
                    skippedThisUpdate = true;
                    turnPage(false);
                    break;
                }
                // At 0.05 s per page, a step of 0.12 s turns two pages and puts the remaining 0.02
                // s towards the third.
                const double need = perPage - m_skipElapsed;
                if (left < need) {
                    m_skipElapsed += left;
                    m_pageTime += left;
                    return;
                }
                left -= need;
                turnPage(false);
                break;
            }
            if (!advancePage(left))
                return;
            break;
        }
    }
}

double ScenarioPlayer::secondsUntilChange() const
{
    constexpr double never = std::numeric_limits<double>::infinity();
    switch (m_state) {
    case State::Ended:
    case State::Choosing:
        return never;
    case State::Running:
        return 0.0;
    case State::Waiting:
        return m_skip ? 0.0 : std::max(0.0, m_waitLeft);
    case State::Page:
        break;
    }
    // An incomplete page gives 0, since the next update() completes it whatever its step.
    if (skippable()) // shown whole at once, then turned at the skipping pace
        return m_complete ? std::max(0.0, m_settings.skipPageSeconds - m_skipElapsed) : 0.0;
    if (!m_complete) {
        // The next letter (as visibleLetters() counts them), at the latest the page's end.
        const double speed = m_settings.textSpeed;
        // At 30 letters per second and 0.05 s, one letter is visible; the second is due at 2/30 s,
        // about 0.017 s from now.
        const double next = (std::floor(m_pageTime * speed + 1e-9) + 1) / speed;
        return std::max(0.0, std::min(next, m_letters / speed) - m_pageTime);
    }
    if (m_auto)
        return std::max(0.0, std::max(m_completedAt, m_autoSince) + autoDelay() - m_pageTime);
    return never;
}

void ScenarioPlayer::tap()
{
    if (m_state != State::Page)
        return;
    if (!m_complete) {
        m_complete = true;
        // The automatic delay then runs from the tap, not from the time the reveal would have
        // ended.
        m_completedAt = m_pageTime;
        return;
    }
    turnPage(true);
}

bool ScenarioPlayer::choose(int n)
{
    if (m_state != State::Choosing)
        return false;
    const auto& options = m_script->at(m_pc).options;
    if (n < 0 || static_cast<std::size_t>(n) >= options.size())
        return false;
    // Leaves the choice at the first statement of the chosen option. A refused number returns
    // earlier and keeps the choice open.
    m_pc = options[n].start;
    m_state = State::Running;
    runUntilBlocked();
    return true;
}

// Nothing moves here; the next update() acts on the mode, and it also cuts short a wait already
// running.
void ScenarioPlayer::setSkipMode(bool on)
{
    m_skip = on;
}

void ScenarioPlayer::setAutoPage(bool on)
{
    // Counts the delay from now, so a page that has been open for long is not turned at once:
    // switched on at 30 s with a delay of 3 s, it turns at 33 s. Switching it on again does not
    // restart the delay.
    if (on && !m_auto && m_state == State::Page)
        m_autoSince = m_pageTime;
    m_auto = on;
}

std::size_t ScenarioPlayer::visibleLetters() const
{
    if (m_state != State::Page)
        return 0;
    if (m_complete)
        return m_letters;
    // A little slack so that 0.1 s at 30 letters per second shows 3 letters, not 2.
    auto shown = static_cast<std::size_t>(std::floor(m_pageTime * m_settings.textSpeed + 1e-9));
    return std::min(shown, m_letters);
}

std::string ScenarioPlayer::visibleText() const
{
    if (m_state != State::Page)
        return {};
    if (m_complete)
        return m_pageText;
    return ScenarioText::prefix(m_pageText, visibleLetters());
}

bool ScenarioPlayer::pageComplete() const
{
    return m_state == State::Page && m_complete;
}

std::vector<std::string> ScenarioPlayer::choiceOptions() const
{
    std::vector<std::string> texts;
    if (m_state != State::Choosing)
        return texts;
    for (const auto& option : m_script->at(m_pc).options)
        texts.push_back(option.text);
    return texts;
}

const std::string& ScenarioPlayer::character(ScenarioPosition position) const
{
    return m_characters[slot(position)];
}

const std::string& ScenarioPlayer::face(ScenarioPosition position) const
{
    return m_faces[slot(position)];
}

std::vector<std::string> ScenarioPlayer::takeSoundEffects()
{
    std::vector<std::string> sounds;
    // The swap empties the queue, so each sound is handed out once.
    sounds.swap(m_sounds);
    return sounds;
}

bool ScenarioPlayer::evaluate(const ScenarioStatement& condition) const
{
    // The truth tests read the parameter as a bool and return here; the remaining comparisons read
    // it as an integer.
    switch (condition.compare) {
    case ScenarioCompare::IsTrue:
        return m_params.GetBool(condition.name);
    case ScenarioCompare::IsFalse:
        return !m_params.GetBool(condition.name);
    default:
        break;
    }
    const std::int32_t value = m_params.GetInt(condition.name);
    switch (condition.compare) {
    case ScenarioCompare::Equal:
        return value == condition.value;
    case ScenarioCompare::NotEqual:
        return value != condition.value;
    case ScenarioCompare::Less:
        return value < condition.value;
    case ScenarioCompare::LessEqual:
        return value <= condition.value;
    case ScenarioCompare::Greater:
        return value > condition.value;
    case ScenarioCompare::GreaterEqual:
        return value >= condition.value;
    default:
        return false;
    }
}

void ScenarioPlayer::applySet(const ScenarioStatement& set)
{
    if (set.setOp == ScenarioSetOp::Add)
        m_params.AddInt(set.name, set.value);
    else if (set.setOp == ScenarioSetOp::Subtract)
        m_params.AddInt(set.name, -std::int64_t(set.value));
    else
        m_params.SetParam(set.name, ParamStore::saturate(set.value));
}

} // namespace tovrin
