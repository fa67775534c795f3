/*
 * Switches the home character's picture by hiding the whole list and then activating the entry
 * that belongs to "chara_id". Route 0 has no entry of its own, so a god is drawn and shared with
 * TitleCharaTalk through a parameter.
 */
#include "game/home/TitleChara.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

#include <string>

namespace tovrin::game {

void TitleChara::registerType(BehaviourRegistry& registry)
{
    registry.define<TitleChara>("TitleChara")
        .needs(&TitleChara::m_engine, &TitleChara::m_log, &TitleChara::m_random);
}

void TitleChara::CharaImage(const std::vector<SceneObject*>& charaObject)
{
    // Hiding comes first, so a route without an entry leaves no earlier picture standing.
    for (auto* entry : charaObject)
        if (entry && entry->activeSelf())
            entry->SetActive(false);
    auto& params = m_engine->params();
    int c = params.GetInt("chara_id");
    if (c == 0) {
        // On the common route no god is chosen yet: one of the first two, anew each time.
        c = m_random->range(1, 3);
        // Stored before the entry check below, so the talk line follows this draw even when its
        // picture is missing.
        params.SetParam("chara_id_kyotuu", c);
    }
    if (c < 1 || c > static_cast<int>(charaObject.size()) || !charaObject[c - 1]) {
        m_log->error("TitleChara: route " + std::to_string(c) + " has no picture entry (charaObject has "
            + std::to_string(charaObject.size()) + "); no picture is shown");
        return;
    }
    charaObject[c - 1]->SetActive(true);
}

} // namespace tovrin::game
