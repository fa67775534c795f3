/*
 * Plays a slideshow against the scene's clock. play() stores the clip, opens the screen and notes
 * the start; onFrame() then redraws and books the next wake-up until the length has passed. The
 * stored callback doubles as the playing flag, and finish() empties it before calling it, so one
 * play reports at most once.
 */
#include "platform/screens/AdvertView.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

void AdvertView::registerType(BehaviourRegistry& registry)
{
    registry.define<AdvertView>("AdvertView").handler("OnTapClose", &AdvertView::OnTapClose);
}

void AdvertView::play(std::vector<std::string> pictures, double seconds, RewardedAdService::Callback done)
{
    m_pictures = std::move(pictures);
    m_seconds = std::max(0.0, seconds);
    m_done = std::move(done);
    Open();
    m_startedAt = object().scene() ? object().scene()->time() : 0;
    showFrame();
}

void AdvertView::onFrame()
{
    if (!m_done)
        return;
    showFrame();
    double elapsed = object().scene()->time() - m_startedAt;
    if (elapsed >= m_seconds) {
        finish(AdResult::Finished);
        return;
    }
    // The next frame that changes something: the countdown's next second, the
    // next picture or the end.
    double left = m_seconds - elapsed;
    // Time until the rounded-up countdown drops: with 4.3 s left, 4.3 - (5 - 1) = 0.3 s; with
    // exactly 4 s left, a full second.
    double next = left - (std::ceil(left) - 1);
    if (!m_pictures.empty()) {
        // With 10 s and 4 pictures a slot is 2.5 s; at 3 s the next picture is due in 2.5 * 2 - 3
        // = 2 s.
        double slot = m_seconds / static_cast<double>(m_pictures.size());
        next = std::min(next, slot * (std::floor(elapsed / slot) + 1) - elapsed);
    }
    object().scene()->wakeIn(std::min(next, left));
}

void AdvertView::showFrame()
{
    double elapsed = object().scene() ? object().scene()->time() - m_startedAt : 0;
    if (auto* clip = object().Find("Clip"); clip && !m_pictures.empty()) {
        // A zero length counts as fully played, which avoids the division and selects the last
        // picture.
        double share = m_seconds > 0 ? elapsed / m_seconds : 1;
        auto index
            = std::min(m_pictures.size() - 1, static_cast<size_t>(std::max(0.0, share) * m_pictures.size()));
        if (auto* image = clip->component<Image>(); image && image->picture() != m_pictures[index])
            image->setPicture(m_pictures[index]);
    }
    if (auto* countdown = object().Find("Countdown")) {
        if (auto* text = countdown->component<Text>()) {
            int left = static_cast<int>(std::ceil(std::max(0.0, m_seconds - elapsed)));
            std::string shown = "報酬まで あと" + std::to_string(left) + "秒";
            if (text->text() != shown)
                text->setText(shown);
        }
    }
}

void AdvertView::OnTapClose()
{
    if (m_done)
        finish(AdResult::Skipped);
}

void AdvertView::onDeactivate()
{
    // Taken away before its end (a scene reload): the player did not watch it.
    if (m_done)
        finish(AdResult::Skipped);
}

void AdvertView::finish(AdResult result)
{
    // Emptied before Close(), which without a scene deactivates at once and so re-enters through
    // onDeactivate().
    auto done = std::move(m_done);
    m_done = nullptr;
    if (!isClosing() && object().activeSelf())
        Close();
    if (done)
        done(result);
}

} // namespace tovrin
