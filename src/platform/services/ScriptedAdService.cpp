/*
 * Decides adverts from a script where one is set and passes the others to the inner service. Its
 * own results wait in m_due for dispatch(), while the inner service delivers those it took over.
 */
#include "platform/services/ScriptedAdService.h"

namespace tovrin {

bool ScriptedAdService::IsReady(std::string_view placement)
{
    if (m_ready)
        return *m_ready;
    return m_inner ? m_inner->IsReady(placement) : true;
}

void ScriptedAdService::Show(std::string_view placement, Callback done)
{
    m_shown.emplace_back(placement);
    // A queued result comes first, even when readiness is forced off.
    if (!m_results.empty()) {
        m_due.emplace_back(std::move(done), m_results.front());
        m_results.pop_front();
    } else if (m_ready == false) {
        // Only for an m_ready that holds false; an unset one does not compare equal to false.
        m_due.emplace_back(std::move(done), AdResult::Failed);
    } else if (m_inner) {
        m_inner->Show(placement, std::move(done));
    } else {
        m_due.emplace_back(std::move(done), AdResult::Finished);
    }
}

void ScriptedAdService::cancelAll()
{
    if (m_inner)
        m_inner->cancelAll();
    m_due.clear();
}

void ScriptedAdService::dispatch()
{
    if (m_inner)
        m_inner->dispatch();
    auto due = std::move(m_due);
    m_due.clear();
    for (auto& [callback, result] : due)
        if (callback)
            callback(result);
}

} // namespace tovrin
