#include "platform/scenario/ScenarioEngine.h"

#include "platform/services/Log.h"

namespace tovrin {

ScenarioEngine::ScenarioEngine(Log& log, ParamStore& params)
    : m_log(log)
    , m_params(params)
    , m_player(log, params, m_settings, m_memoryPages)
{ }

std::vector<ScenarioError> ScenarioEngine::loadFolder(const std::string& folder)
{
    ScenarioLibrary library;
    std::vector<ScenarioError> errors = library.load(folder);
    for (const auto& error : errors)
        m_log.error("scenario: " + error.text());
    setLibrary(std::move(library));
    return errors;
}

void ScenarioEngine::setLibrary(ScenarioLibrary library)
{
    // The player points into the script; never leave it pointing at a replaced one.
    m_player.stop();
    m_library = std::move(library);
    notify();
}

void ScenarioEngine::setReadPages(ReadPages* readPages)
{
    m_readPages = readPages ? readPages : &m_memoryPages;
    m_player.setReadPages(*m_readPages);
}

void ScenarioEngine::setRunningChanged(std::function<void(bool)> callback)
{
    m_runningChanged = std::move(callback);
}

void ScenarioEngine::StartScenario(std::string_view label)
{
    m_player.start(m_library.script(), label);
    // A start is always announced, even of a scenario that ended at once, so
    // the view is shown and hidden again rather than left as it was.
    if (m_runningChanged && !m_wasRunning)
        m_runningChanged(true);
    m_wasRunning = true;
    notify();
}

bool ScenarioEngine::IsScenarioEnded() const
{
    return m_player.ended();
}

void ScenarioEngine::EndScenario()
{
    m_player.stop();
    notify();
}

void ScenarioEngine::SetSkipMode(bool on)
{
    m_player.setSkipMode(on);
}

void ScenarioEngine::SetAutoPage(bool on)
{
    m_player.setAutoPage(on);
}

void ScenarioEngine::update(double dt)
{
    m_player.update(dt);
    notify();
}

void ScenarioEngine::tap()
{
    m_player.tap();
    notify();
}

bool ScenarioEngine::choose(int n)
{
    bool picked = m_player.choose(n);
    notify();
    return picked;
}

void ScenarioEngine::finishScenario()
{
    m_player.stop();
    notify();
}

void ScenarioEngine::notify()
{
    bool running = !m_player.ended();
    if (running == m_wasRunning)
        return;
    m_wasRunning = running;
    if (m_runningChanged)
        m_runningChanged(running);
}

} // namespace tovrin
