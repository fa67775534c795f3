// Registers the screens of this subsystem with the scene file's names.

#include "game/home/AddController.h"
#include "game/home/BootView.h"
#include "game/home/EatFood.h"
#include "game/home/Footer.h"
#include "game/home/Header.h"
#include "game/home/TitleChara.h"
#include "game/home/TitleCharaController.h"
#include "game/home/TitleCharaTalk.h"
#include "game/home/TitleStoryCount.h"
#include "game/home/TitleView.h"
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin::game {

// Each registerType call defines its class in the registry under the name that scene files use.
// The calls share nothing but the registry and return nothing to check.
void registerHomeBehaviours(BehaviourRegistry& registry)
{
    // A new behaviour of this folder needs its own line in this list; without a definition the
    // registry has no entry for its scene name.
    BootView::registerType(registry);
    TitleView::registerType(registry);
    Header::registerType(registry);
    Footer::registerType(registry);
    AddController::registerType(registry);
    EatFood::registerType(registry);
    TitleCharaController::registerType(registry);
    TitleChara::registerType(registry);
    TitleCharaTalk::registerType(registry);
    TitleStoryCount::registerType(registry);
}

} // namespace tovrin::game
