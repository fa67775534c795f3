#pragma once
// Rewarded video adverts. The game asks whether an advert can be shown for a
// placement and shows one with a result callback. The callback is called
// exactly once per Show, on the main thread, and never from inside Show: the
// runtime calls dispatch() once per frame, before the scene's frame, and
// results are delivered there. So a caller may still change the screen after
// Show returns and be sure the result comes later.

#include <functional>
#include <string_view>

namespace tovrin {

enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* adResultName(AdResult result);

class RewardedAdService {
public:
    using Callback = std::function<void(AdResult)>;
    virtual ~RewardedAdService() = default;

    // True when an advert can be shown now for the placement.
    virtual bool IsReady(std::string_view placement) = 0;
    // Shows an advert; `done` receives its result later (Failed when none
    // could be shown).
    virtual void Show(std::string_view placement, Callback done) = 0;
    // Delivers the results that are due; called by the runtime each frame.
    virtual void dispatch() = 0;
    // Drops every advert and result not yet delivered: the scene that asked
    // for them is going away (a scene reload).
    virtual void cancelAll() = 0;
};

} // namespace tovrin
