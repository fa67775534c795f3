#pragma once
// The screen of the runtime's own advert: the clip's pictures one after
// another over the advert's length, a countdown and a close button. Played by
// OwnAdService; it reports the result once: Finished at the end of the clip,
// Skipped when closed (or taken away) before the end.
//
// Children found by name: "Clip" (an image showing the pictures), "Countdown"
// (a text) and "CloseButton" (bound to OnTapClose in the scene).

#include "platform/scene/View.h"
#include "platform/services/AdvertScreen.h"

#include <string>
#include <vector>

namespace tovrin {

class BehaviourRegistry;

class AdvertView : public View, public AdvertScreen {
public:
    static void registerType(BehaviourRegistry& registry);

    void play(std::vector<std::string> pictures, double seconds, RewardedAdService::Callback done) override;
    bool playing() const { return static_cast<bool>(m_done); }
    // The close button: leaves the advert before its end.
    void OnTapClose();

protected:
    void onFrame() override;
    void onDeactivate() override;

private:
    void showFrame();
    void finish(AdResult result);

    std::vector<std::string> m_pictures;
    double m_seconds = 0;
    double m_startedAt = 0;
    RewardedAdService::Callback m_done;
};

} // namespace tovrin
