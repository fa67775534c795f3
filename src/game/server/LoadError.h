#pragma once
// A load-error screen: asks the player to play online and retries the failed
// asset file (see LoadErrorDialogBase). Placed in the scene where its load
// errors belong; the one created last handles them.

#include "game/server/LoadErrorDialogBase.h"

namespace tovrin::game {

class LoadError : public LoadErrorDialogBase {
public:
    static void registerType(BehaviourRegistry& registry);
};

} // namespace tovrin::game
