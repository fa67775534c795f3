#pragma once
// The home character's picture: shows the picture object of the god taken
// along; on the common route it draws one of the first two gods and records
// it in "chara_id_kyotuu" for the talk line. Called by TitleCharaController.

#include "platform/scene/Behaviour.h"

#include <vector>

namespace tovrin {
class ScenarioEngine;
class SceneObject;
class BehaviourRegistry;
} // namespace tovrin

namespace tovrin::game {

class TitleChara : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    ScenarioEngine& Engine();

    // Hides every entry, then shows the entry of the current god. A route id
    // without an entry shows no picture and is logged.
    void CharaImage(const std::vector<SceneObject*>& charaObject);

private:
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
