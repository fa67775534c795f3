#pragma once
// What the runtime's own advert needs of the screen that plays it: play the
// clip's pictures over `seconds` and report the result once. The scene's
// AdvertView is that screen; OwnAdService knows it only through this, so the
// services include nothing of the scene.

#include "platform/services/RewardedAdService.h"

#include <string>
#include <vector>

namespace tovrin {

class AdvertScreen {
public:
    virtual ~AdvertScreen() = default;

    virtual void play(std::vector<std::string> pictures, double seconds, RewardedAdService::Callback done)
        = 0;
};

} // namespace tovrin
