/*
 * Steps through a play script line by line, running each line's command as a coroutine task.
 * begin() loads the text; advance() runs commands until one awaits nextFrame(), which parks a
 * handle in m_waiting and makes advance() return Step::Frame. The caller then runs one frame of
 * frameSeconds() and calls advance() again, which resumes that handle. A negative m_status means
 * the script is still running, and finish() sets the verdict and drops the task.
 */
#include "frontend/script/ScriptRunner.h"

#include "frontend/script/ScriptLexer.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

#include <fstream>
#include <sstream>

namespace tovrin {

ScriptRunner::ScriptRunner(Runtime& runtime, std::ostream& out)
    : m_runtime(runtime)
    , m_out(out)
{
    registerCoreCommands(*this);
    registerScenarioCommands(*this);
    registerAdvertCommands(*this);
    registerAudioCommands(*this);
    registerServerCommands(*this);
}

void ScriptRunner::addCommand(const std::string& name, std::string usage, Command command)
{
    // Assignment replaces an entry of the same name, so the family registered last wins.
    m_commands[name] = { std::move(usage), std::move(command) };
}

void ScriptRunner::addCommand(const std::string& name, std::string usage, Action action)
{
    // Wraps the action so that advance() handles one kind of command. The action runs as soon as
    // the wrapper is called; the task from done() only carries its result and ends when started.
    addCommand(name, std::move(usage),
        Command([action = std::move(action)](ScriptRunner& runner, const ScriptLine& line) {
            return ScriptTask::done(action(runner, line));
        }));
}

bool ScriptRunner::tokenize(const std::string& line, std::vector<ScriptToken>& tokens, std::string& error)
{
    return ScriptLexer::tokenize(line, tokens, error);
}

int ScriptRunner::runFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        m_out << path << ": cannot read the play script\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return runText(buffer.str(), path);
}

int ScriptRunner::runText(const std::string& text, const std::string& fileName)
{
    begin(text, fileName);
    while (advance() == Step::Frame) {
        // m_frameSeconds was set by the wait that has just suspended the command, so it must be
        // read after advance().
        m_runtime.frame(m_frameSeconds);
        if (m_frameHook)
            m_frameHook();
    }
    return m_status;
}

void ScriptRunner::begin(const std::string& text, const std::string& fileName)
{
    m_fileName = fileName;
    m_lines.clear();
    std::istringstream in(text);
    // Blank lines are kept, so an index in m_lines plus one is the line number in the file.
    for (std::string raw; std::getline(in, raw);)
        m_lines.push_back(raw);
    m_next = 0;
    m_task = ScriptTask();
    m_waiting = {};
    m_status = -1;
}

const ScriptRunner::Entry* ScriptRunner::find(const ScriptLine& line) const
{
    // The two-word name goes first, so "expect dialog" finds its own entry, while "server answer"
    // falls back to "server". The line must have at least one token; advance() skips those
    // without.
    if (line.tokens.size() >= 2 && !line.tokens[0].quoted) {
        auto it = m_commands.find(line.tokens[0].text + " " + line.tokens[1].text);
        if (it != m_commands.end())
            return &it->second;
    }
    auto it = m_commands.find(line.tokens[0].text);
    return it != m_commands.end() ? &it->second : nullptr;
}

void ScriptRunner::finish(int status)
{
    m_status = status;
    // The parked handle may belong to this task or to one nested in it, so both are cleared
    // together.
    m_task = ScriptTask();
    m_waiting = {};
}

ScriptRunner::Step ScriptRunner::advance()
{
    while (m_status < 0) {
        // The handle is taken out before it resumes, because the resumed task may park its next
        // wait in m_waiting.
        if (m_waiting) {
            // The frame the command waited for has run: it goes on.
            std::exchange(m_waiting, {}).resume();
        } else {
            if (m_next >= m_lines.size()) {
                finish(0);
                break;
            }
            const std::string& raw = m_lines[m_next++];
            // Kept in a member because a command holds a reference to its line across frames; it
            // is replaced only after that command has ended.
            m_line = ScriptLine { m_fileName, static_cast<int>(m_next), {}, raw };
            std::string error;
            if (!tokenize(raw, m_line.tokens, error)) {
                m_out << m_line.where() << ": " << error << "\n";
                finish(1);
                break;
            }
            if (m_line.tokens.empty())
                continue;
            const Entry* entry = find(m_line);
            if (!entry) {
                m_out << m_line.where() << ": unknown command \"" << m_line.tokens[0].text
                      << (m_line.tokens.size() > 1 ? " " + m_line.tokens[1].text : "") << "\"\n";
                finish(1);
                break;
            }
            // The task is stored before it starts, so its coroutine outlives this call. When a
            // command awaits poll(), m_task is the command while m_waiting is the handle inside
            // poll().
            m_task = entry->command(*this, m_line);
            m_task.start();
        }
        if (m_waiting)
            return Step::Frame;
        if (!endCommand())
            break;
    }
    return Step::Finished;
}

bool ScriptRunner::endCommand()
{
    if (!m_task.finished()) {
        // Only a wait for a frame suspends a command; anything else is a fault of the command.
        m_out << m_line.where() << ": the command stopped without waiting for a frame or ending\n";
        finish(1);
        return false;
    }
    // The result lives in the coroutine, so it is moved out before the task is replaced.
    auto failure = m_task.take();
    m_task = ScriptTask();
    if (failure) {
        m_out << m_line.where() << ": " << *failure << "\n";
        finish(1);
        return false;
    }
    // After a quit request an expect that held lets the script go on, so expectations can follow
    // one another; other commands end it with 0.
    if (m_runtime.quitRequested() && m_line.tokens[0].text != "expect") {
        finish(0);
        return false;
    }
    return true;
}

std::string ScriptRunner::where() const
{
    return m_line.where();
}

void ScriptRunner::printRecentLog()
{
    auto& recorded = m_runtime.log().recorded();
    // With 30 messages this starts at 18. The size test keeps the unsigned subtraction from
    // wrapping when there are fewer than 12.
    std::size_t from = recorded.size() > 12 ? recorded.size() - 12 : 0;
    if (from < recorded.size())
        m_out << "last log messages:\n";
    for (std::size_t i = from; i < recorded.size(); ++i)
        m_out << "  [" << logKindName(recorded[i].kind) << "] " << recorded[i].text << "\n";
}

PathMatch ScriptRunner::object(const std::string& path) const
{
    return PathQuery::find(m_runtime.scene(), path);
}

void ScriptRunner::tapAt(Vec2 point)
{
    if (m_tapHook)
        m_tapHook(point);
    else
        HitTest::postTap(m_runtime.scene(), point);
}

ScriptTask ScriptRunner::runFrames(int count)
{
    for (int i = 0; i < count && !m_runtime.quitRequested(); ++i)
        co_await nextFrame();
    co_return std::nullopt;
}

ScriptTask ScriptRunner::poll(std::function<Result()> check)
{
    auto failure = check();
    // The default 5 s gives 300 frames, so up to 301 checks with the one above. The cast cuts
    // fractions: 0.01 s gives 0 frames and leaves just the first check.
    int frames = static_cast<int>(m_timeout * 60);
    for (int i = 0; failure && i < frames && !m_runtime.quitRequested(); ++i) {
        co_await nextFrame();
        failure = check();
    }
    co_return failure;
}

std::string ScriptRunner::quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

namespace {
void dumpInto(const SceneObject& object, int depth, std::string& out)
{
    // An inactive object hides its whole subtree, as its children are not visited.
    if (!object.activeSelf())
        return;
    out += std::string(depth * 2, ' ') + object.name();
    if (auto* text = object.component<Text>())
        out += " " + ScriptRunner::quote(text->text());
    out += "\n";
    for (auto& c : object.children())
        dumpInto(*c, depth + 1, out);
}
} // namespace

std::string ScriptRunner::dump(const SceneObject& object)
{
    std::string out;
    dumpInto(object, 0, out);
    return out;
}

} // namespace tovrin
