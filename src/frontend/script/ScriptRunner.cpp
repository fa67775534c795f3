#include "frontend/script/ScriptRunner.h"

#include "frontend/script/ScriptLexer.h"
#include "platform/scene/Text.h"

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
    m_commands[name] = { std::move(usage), std::move(command) };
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
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScriptLine line { fileName, number, {}, raw };
        std::string error;
        if (!tokenize(raw, line.tokens, error)) {
            m_out << line.where() << ": " << error << "\n";
            return 1;
        }
        if (line.tokens.empty())
            continue;
        const Entry* entry = nullptr;
        if (line.tokens.size() >= 2 && !line.tokens[0].quoted) {
            auto it = m_commands.find(line.tokens[0].text + " " + line.tokens[1].text);
            if (it != m_commands.end())
                entry = &it->second;
        }
        if (!entry) {
            auto it = m_commands.find(line.tokens[0].text);
            if (it != m_commands.end())
                entry = &it->second;
        }
        if (!entry) {
            m_out << line.where() << ": unknown command \"" << line.tokens[0].text
                  << (line.tokens.size() > 1 ? " " + line.tokens[1].text : "") << "\"\n";
            return 1;
        }
        if (auto failure = entry->command(*this, line)) {
            m_out << line.where() << ": " << *failure << "\n";
            return 1;
        }
        if (m_runtime.quitRequested() && line.tokens[0].text != "expect")
            break;
    }
    return 0;
}

PathMatch ScriptRunner::object(const std::string& path) const
{
    return PathQuery::find(m_runtime.scene(), path);
}

void ScriptRunner::frame()
{
    m_runtime.frame(1.0 / 60);
    if (m_frameHook)
        m_frameHook();
}

void ScriptRunner::runFrames(int count)
{
    for (int i = 0; i < count && !m_runtime.quitRequested(); ++i)
        frame();
}

std::optional<std::string> ScriptRunner::poll(const std::function<std::optional<std::string>()>& check)
{
    auto failure = check();
    int frames = static_cast<int>(m_timeout * 60);
    for (int i = 0; failure && i < frames && !m_runtime.quitRequested(); ++i) {
        frame();
        failure = check();
    }
    return failure;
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
