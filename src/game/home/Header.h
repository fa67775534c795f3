#pragma once
// The status bar above the home screen: the player's counts, the greeting on
// its name plate, the daily login tickets and the advert cooldown gauge.
// Opened by the home screen and the advert flow, closed when the home screen
// is left and by the footer's tabs. Everything it shows is read from the
// parameters each time it becomes active; the cooldown is checked every frame.

#include "platform/scene/View.h"

#include <ctime>
#include <optional>

namespace tovrin {
class BehaviourRegistry;
class Clock;
class Image;
class Log;
class ScenarioEngine;
class SceneObject;
class Slider;
class Text;
} // namespace tovrin

namespace tovrin::game {

class Header : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // The advert cooldown in minutes; the gauge and countdown assume 30.
    static constexpr int cooldownMinutes = 30;
    // The gauge value shown m whole minutes into the cooldown (0 to 29).
    static float gaugeAt(int minutes);

protected:
    void onActivate() override;
    void onOpen() override;
    void onFirstStart() override;
    void onFrame() override;

private:
    void refresh();
    void setGreeting();
    void LoginTicket();
    void advertCooldown();
    // The reading of a stored date-time parameter; an unreadable one is logged
    // once and counts as never.
    std::optional<std::time_t> storedTime(const char* name);

    bool m_reportedFutureAdvert = false;
    // The activation hook refreshed in this frame; an Open() that only
    // cancelled a closing fade did not activate, so it refreshes itself.
    bool m_refreshedThisFrame = false;

    Text* m_tiketNumText = nullptr;
    Text* m_tamagusiNumText = nullptr;
    Text* m_tairyokuNumText = nullptr;
    Text* m_KamidoNumText = nullptr;
    Text* m_AijyoNumText = nullptr;
    SceneObject* m_addSlider = nullptr;
    Text* m_addSliderText = nullptr;
    Image* m_userNameMagatama = nullptr;
    Text* m_userNameText = nullptr;
    bool m_ready = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    Clock* m_clock = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
