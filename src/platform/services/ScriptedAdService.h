#pragma once
// Adverts for tests and play scripts: readiness and results can be decided in
// advance (`ad ready|unready`, `ad result finished|skipped|failed`). A queued
// result is the outcome of the next advert shown, delivered in the next frame
// without playing the clip; without one, the inner service (the runtime's own
// advert) plays it. Every call is recorded.

#include "platform/services/RewardedAdService.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovrin {

class ScriptedAdService final : public RewardedAdService {
public:
    explicit ScriptedAdService(RewardedAdService* inner = nullptr)
        : m_inner(inner)
    { }

    bool IsReady(std::string_view placement) override;
    void Show(std::string_view placement, Callback done) override;
    void dispatch() override;
    void cancelAll() override;

    // Forces readiness on or off; nothing follows the inner service again.
    void setReady(std::optional<bool> ready) { m_ready = ready; }
    void queueResult(AdResult result) { m_results.push_back(result); }
    // The placements of every Show, in order.
    const std::vector<std::string>& shown() const { return m_shown; }

private:
    RewardedAdService* m_inner;
    std::optional<bool> m_ready;
    std::deque<AdResult> m_results;
    std::deque<std::pair<Callback, AdResult>> m_due;
    std::vector<std::string> m_shown;
};

} // namespace tovrin
