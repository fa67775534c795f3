#pragma once
// The home character's picture: shows the picture object of the god taken
// along; on the common route it draws one of the first two gods and records
// it in "chara_id_kyotuu" for the talk line. Called by TitleCharaController.

#include "platform/scene/Behaviour.h"

#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class Random;
class ScenarioEngine;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class TitleChara : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    // Hides every entry, then shows the entry of the current god. A route id
    // without an entry shows no picture and is logged.
    void CharaImage(const std::vector<SceneObject*>& charaObject);

private:
    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    Random* m_random = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
