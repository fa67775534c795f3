#pragma once
// The rewarded advert of the home screen: a choice panel with two rewards
// (two stock tickets or one point of affection), then the advert. Whatever
// its result, a message for the home screen's reward pop-up is stored and the
// 30-minute cooldown starts; the reward is granted only when the advert was
// watched to the end. A scene behaviour whose handlers are bound to buttons.

#include "platform/scene/Behaviour.h"

#include <cstdint>

namespace tovrin {
class Clock;
class Log;
class RewardedAdService;
class ScenarioEngine;
class SceneObject;
class BehaviourRegistry;
enum class AdResult;
} // namespace tovrin

namespace tovrin::game {

class TitleView;
class Header;
class Footer;

class AddController : public Behaviour {
public:
    static void registerType(BehaviourRegistry& registry);

    static constexpr const char* placement = "rewardedVideo";

    void openItemSelect();
    void closeItemSelect();
    void pushTiket();
    void pushLove();
    void ShowRewardedAd();

private:
    void HandleShowResult(AdResult result);
    void kekkaHuyo();

    TitleView* m_title = nullptr;
    Header* m_header = nullptr;
    Footer* m_footer = nullptr;
    SceneObject* m_itemselect = nullptr;
    // The pending reward: 1 stock tickets, 2 affection; 98 failed, 99 skipped.
    std::int32_t m_value = 0;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    Clock* m_clock = nullptr;
    ScenarioEngine* m_engine = nullptr;
    RewardedAdService* m_ads = nullptr;
};

} // namespace tovrin::game
