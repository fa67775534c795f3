/*
 * Plays the game as text: the scene is printed as lines with numbered targets, and each typed line
 * becomes a tap, a scroll or text for a field. Such input is queued on the scene, so frames have
 * to run before its effect can be printed. Standard input is served by a loop that keeps the game
 * running while it waits; other streams are read line by line with a stretch of game time after
 * each. Both share m_screen, which lines are answered against, and m_printed, the lines last
 * shown.
 */
#include "frontend/text/TextConsole.h"

#include "platform/Runtime.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace tovrin {

namespace {
constexpr double kFrameSeconds = 1.0 / 60;
// A screen is printed once it has stayed the same this long, so a page that
// appears letter by letter is printed once, whole.
constexpr double kSettleSeconds = 0.3;

const char* kHelp
    = "Type the number of a button to tap it, \"> text\" (or just the text) to fill the input field,\n"
      "Enter to go on (the story's next page, or what [Enter] names), d / u to scroll lists down / up,\n"
      "l to read the whole screen again, ? for this help, q to quit.\n";

// Scrolls every scroll view whose viewport can be seen by most of its height.
void scrollLists(Scene& scene, SceneObject& object, float pages)
{
    // An inactive object, or one about to be destroyed, ends the walk for everything below it too.
    if (!object.activeSelf() || object.pendingDestroy())
        return;
    if (auto* scroll = object.component<ScrollView>()) {
        // Only a view that a hit at its own centre finds is moved, so one covered there stays put.
        // A step is 0.8 of the height: a view 500 high moves by 400, keeping a fifth of the old
        // content in sight.
        Rect r = object.worldRect();
        HitResult hit = HitTest::at(scene, { r.x + r.width / 2, r.y + r.height / 2 });
        if (hit.scroll == scroll)
            scroll->scrollBy(pages * r.height * 0.8f);
    }
    for (auto& child : object.children())
        scrollLists(scene, *child, pages);
}

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// At most five digits, so the std::stoi in handleLine cannot overflow: 99999 is a number, while
// 100000 is treated as text.
bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() < 6
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using SteadyClock = std::chrono::steady_clock;
} // namespace

TextConsole::TextConsole(Runtime& runtime, std::ostream& out)
    : m_runtime(runtime)
    , m_out(out)
{
    // The terminal plays no sound; it says what starts, for players who cannot hear.
    m_runtime.audio().onCaption = [this](const std::string& caption) { m_captions.push_back(caption); };
}

TextConsole::~TextConsole()
{
    // The callback holds this console's address and must not outlive it.
    m_runtime.audio().onCaption = nullptr;
}

Scene& TextConsole::scene()
{
    return m_runtime.scene();
}

int TextConsole::run(std::istream& in)
{
    // Log lines on the terminal would break up the screen.
    m_runtime.log().setEcho(false);
    m_out << kHelp;
    if (&in == &std::cin)
        return runTerminal();
    return runStream(in);
}

// Prints the whole screen, only its new lines, or nothing, by comparing it with m_printed; always
// forces the whole screen. m_atPrompt records that the cursor stands behind a prompt, so captions
// first move to a fresh line.
void TextConsole::printScreen(bool always)
{
    m_screen = TextScreen::read(scene(), &m_screen);
    std::vector<std::string> lines = m_screen.renderLines();
    bool acted = m_acted;
    m_acted = false;
    bool same = !always && lines == m_printed;
    if (same && m_captions.empty()) {
        // Only a line that acted on the scene is told that nothing changed; a redraw that leaves
        // the text the same stays silent.
        if (acted) {
            m_out << "(nothing changed)\n> ";
            m_out.flush();
            m_atPrompt = true;
        }
        return;
    }
    // Captions of what started to play, each on a line of its own, before the screen.
    if (!m_captions.empty() && m_atPrompt)
        m_out << "\n";
    for (auto& caption : m_captions)
        m_out << "「" << caption << "」\n";
    m_captions.clear();
    if (same) {
        m_out << "> ";
        m_out.flush();
        m_atPrompt = true;
        return;
    }
    // The lines not shown before (each old line answers for one new one).
    std::vector<std::string> unseen;
    // Matches are erased from a copy so that repeated lines count: old A, A, B against new A, A, A
    // leaves one A unseen.
    std::vector<std::string> old = m_printed;
    for (auto& line : lines) {
        auto it = std::find(old.begin(), old.end(), line);
        if (it != old.end())
            old.erase(it);
        else
            unseen.push_back(line);
    }
    // Of ten lines, five unseen ones are printed alone, but six bring the whole screen.
    bool whole = always || m_printed.empty() || unseen.size() * 2 > lines.size();
    m_printed = lines;
    if (!whole) {
        for (auto& line : unseen)
            m_out << line << "\n";
        m_out << "> ";
        m_out.flush();
        m_atPrompt = true;
        return;
    }
    m_out << "----------------------------------------\n";
    for (auto& line : lines)
        m_out << line << "\n";
    bool numbered = false;
    for (auto& t : m_screen.targets())
        numbered = numbered || t.number > 0;
    m_out << "(" << (numbered ? "number, " : "") << (m_screen.advance() ? "Enter, " : "") << "? for help)> ";
    m_out.flush();
    m_atPrompt = true;
}

void TextConsole::tapTarget(const TextScreenTarget& target)
{
    Vec2 point = target.point;
    HitTest::postTap(scene(), point);
}

void TextConsole::typeInto(const std::string& path, const std::string& text)
{
    const TextScreenTarget* target = nullptr;
    for (auto& t : m_screen.targets())
        if (t.path == path && t.kind == TextScreenTarget::Kind::Field)
            target = &t;
    if (!target)
        return;
    Vec2 point = target->point;
    // The field is looked up again by its point when the event runs, not kept as a pointer,
    // because it may be gone or covered by then.
    scene().post([this, point, text] {
        HitResult hit = HitTest::at(scene(), point);
        if (!hit.field)
            return;
        hit.field->beginEdit();
        hit.field->setComposition("");
        hit.field->setText(text);
        hit.field->endEdit(EditEnd::Submit);
    });
}

// Carries out one line; false means the player quits. The order of the tests matters: a field
// waiting for its text takes the line first, so even q or 3 is then text. Commands come next, then
// numbers, and what is left goes into the screen's input field.
bool TextConsole::handleLine(const std::string& raw)
{
    m_atPrompt = false;
    std::string line = trim(raw);
    // Numbers are those of the screen the player read.
    m_screen = TextScreen::read(scene(), &m_screen);
    if (!m_pendingField.empty()) {
        typeInto(m_pendingField, !line.empty() && line.front() == '>' ? trim(line.substr(1)) : line);
        m_pendingField.clear();
        m_acted = true;
        return true;
    }
    if (line == "q" || line == "quit")
        return false;
    if (line == "?" || line == "help") {
        m_out << kHelp;
        printScreen(true);
        return true;
    }
    if (line == "l") {
        printScreen(true);
        return true;
    }
    if (line == "d" || line == "u") {
        float pages = line == "d" ? 1.0f : -1.0f;
        scene().post([this, pages] { scrollLists(scene(), scene().root(), pages); });
        m_acted = true;
        return true;
    }
    if (line.empty()) {
        // Enter: the story's next page, else the control that covers the screen.
        ScenarioEngine& scenario = m_runtime.scenario();
        if (!scenario.IsScenarioEnded()) {
            // The scenario may end before this event runs, so the posted tap asks again.
            scene().post([&scenario] {
                if (!scenario.IsScenarioEnded())
                    scenario.tap();
            });
        } else if (const TextScreenTarget* advance = m_screen.advance()) {
            tapTarget(*advance);
        } else {
            m_out << "Nothing goes on with Enter here.\n> ";
            m_out.flush();
            return true;
        }
        m_acted = true;
        return true;
    }
    if (allDigits(line)) {
        const TextScreenTarget* target = m_screen.target(std::stoi(line));
        if (!target) {
            m_out << "There is no " << line << " on this screen.\n> ";
            m_out.flush();
            return true;
        }
        if (target->kind == TextScreenTarget::Kind::Field) {
            // The path is kept rather than the target, since m_screen is read anew before the next
            // line and the pointer would no longer hold. Nothing has been done to the scene yet,
            // so m_acted stays unset.
            m_pendingField = target->path;
            m_out << "Type the text for \"" << target->label << "\":\n> ";
            m_out.flush();
            return true;
        }
        tapTarget(*target);
        m_acted = true;
        return true;
    }
    // The > lets a player type what would otherwise be a command or a number: "> 12" fills in 12
    // instead of tapping target 12.
    std::string text = line.front() == '>' ? trim(line.substr(1)) : line;
    if (const TextScreenTarget* field = m_screen.field()) {
        typeInto(field->path, text);
        m_acted = true;
        return true;
    }
    m_out << "No input field to type into here. " << kHelp << "> ";
    m_out.flush();
    return true;
}

int TextConsole::runStream(std::istream& in)
{
    // The first screen is printed only after the game has run a little; the same step after each
    // line lets its queued input take effect before printing.
    m_runtime.run(0.5);
    printScreen(true);
    std::string line;
    while (!m_runtime.quitRequested() && std::getline(in, line)) {
        if (!handleLine(line))
            break;
        m_runtime.run(0.5);
        printScreen();
    }
    m_out << "\n";
    return 0;
}

// Each turn waits for input, takes at most one line, runs a frame if one is due and prints once
// the picture has settled.
int TextConsole::runTerminal()
{
    auto last = SteadyClock::now();
    auto changedAt = last;
    std::uint64_t seenVersion = 0;
    const Scene* seenScene = nullptr;
    bool pendingPrint = true;
    bool busy = true;
    bool ended = false;
    std::string buffer;
    // Lines typed ahead (or piped in) are taken one at a time, each once the
    // screen it answers has been printed.
    std::deque<std::string> lines;
    while (true) {
        if (!ended) {
            pollfd input { STDIN_FILENO, POLLIN, 0 };
            // The wait is 16 ms while something moves or lines are queued, and 100 ms on a quiet
            // screen; input ends it early.
            int ready
                = poll(&input, 1, busy || !lines.empty() ? static_cast<int>(kFrameSeconds * 1000) : 100);
            if (ready > 0) {
                char chunk[4096];
                // Read from the descriptor itself, because poll cannot see what std::cin would
                // have buffered.
                ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
                if (n <= 0) {
                    ended = true;
                } else {
                    // A chunk may stop in the middle of a line: "1\n2" queues 1, and 2 stays in
                    // the buffer until its newline comes.
                    buffer.append(chunk, static_cast<size_t>(n));
                    size_t newline;
                    while ((newline = buffer.find('\n')) != std::string::npos) {
                        lines.push_back(buffer.substr(0, newline));
                        buffer.erase(0, newline + 1);
                    }
                }
            }
        } else {
            ::usleep(static_cast<useconds_t>(kFrameSeconds * 1e6));
        }
        // While a print is pending or input is still queued on the scene, the next line waits;
        // otherwise its number would be matched to a screen the player has not seen.
        if (!pendingPrint && !lines.empty() && !scene().hasPendingInput()) {
            std::string line = lines.front();
            lines.pop_front();
            if (!handleLine(line))
                break;
            // What the line changes is printed after it has settled.
            pendingPrint = true;
            changedAt = SteadyClock::now();
        }
        // After the end of input, the queued lines and the last print are still finished.
        if (ended && lines.empty() && !pendingPrint)
            break;
        auto now = SteadyClock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        // The 2 ms of slack lets a frame run after a 16 ms wait, although a full frame takes about
        // 16.7 ms.
        if (dt >= kFrameSeconds - 0.002 || scene().hasPendingInput()) {
            std::uint64_t before = scene().visualVersion();
            const Scene* beforeScene = &scene();
            // After a stall the game moves on by a quarter second at most: a gap of 3 s counts as
            // 0.25.
            m_runtime.frame(std::min(dt, 0.25));
            last = now;
            busy = &scene() != beforeScene || scene().visualVersion() != before
                || scene().transitionsRunning() || scene().hasPendingInput();
        }
        if (m_runtime.quitRequested())
            break;
        // Every visible change restarts the settling time. The scene is compared as well, since a
        // new one could carry the same version number as the old.
        if (&scene() != seenScene || scene().visualVersion() != seenVersion) {
            seenScene = &scene();
            seenVersion = scene().visualVersion();
            changedAt = now;
            pendingPrint = true;
        }
        if (pendingPrint && std::chrono::duration<double>(now - changedAt).count() >= kSettleSeconds) {
            pendingPrint = false;
            printScreen();
        }
    }
    m_out << "\n";
    return 0;
}

} // namespace tovrin
