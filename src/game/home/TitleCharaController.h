#pragma once
// Drives the home character each time its object becomes active: first the
// picture of the god taken along (TitleChara), then one of that god's talk
// lines (TitleCharaTalk), both on the same object, so the two show one god.

#include "platform/scene/Behaviour.h"

#include <vector>

namespace tovrin {
class BehaviourRegistry;
class Log;
class SceneObject;
class Text;
} // namespace tovrin

namespace tovrin::game {

class TitleCharaController : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    // One picture object per route id: entry i - 1 shows god i (for the scene check).
    const std::vector<SceneObject*>& charaObject() const { return m_charaObject; }

protected:
    void onActivate() override;

private:
    // One picture object per route id: entry i - 1 shows god i.
    std::vector<SceneObject*> m_charaObject;
    Text* m_talk = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
};

} // namespace tovrin::game
