#include "game/home/Header.h"

#include "game/state/DateTimeText.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"

#include <cmath>
#include <string>

namespace tovrin::game {

void Header::registerType(BehaviourRegistry& registry)
{
    registry.define<Header>("Header")
        .needs(&Header::m_engine, &Header::m_log, &Header::m_clock)

        .ref("tiketNumText", &Header::m_tiketNumText)
        .ref("tamagusiNumText", &Header::m_tamagusiNumText)
        .ref("tairyokuNumText", &Header::m_tairyokuNumText)
        .ref("KamidoNumText", &Header::m_KamidoNumText)
        .ref("AijyoNumText", &Header::m_AijyoNumText)
        .ref("addSlider", &Header::m_addSlider)
        .ref("addSliderText", &Header::m_addSliderText);
}

float Header::gaugeAt(int minutes)
{
    // Single precision on purpose: the gauge's steps are 0.04, 0.07, 0.10, ...
    float steps = std::floor((static_cast<float>(29 - minutes) / 3.0f) * 10.0f);
    return steps / -100.0f + 1.0f;
}

void Header::onActivate()
{
    refresh();
    m_refreshedThisFrame = true;
}

void Header::onOpen()
{
    // Reopened while it was still fading out (the advert's result comes a
    // frame after it closed the header): the object never went inactive.
    if (!m_refreshedThisFrame)
        refresh();
}

void Header::onFirstStart()
{
    if (auto* userName = object().scene()->FindActive("UserName")) {
        if (auto* plate = userName->Find("Image"))
            m_userNameMagatama = plate->component<Image>();
        if (auto* text = userName->Find("UserNameText"))
            m_userNameText = text->component<Text>();
    }
    if (!m_userNameMagatama || !m_userNameText) {
        m_log->error("Header: no active UserName with Image and UserNameText; the greeting is not shown");
        return;
    }
    m_userNameText->setText("ようこそ\n" + m_engine->params().GetString("player_name"));
    m_ready = true;
}

void Header::onFrame()
{
    m_refreshedThisFrame = false;
    advertCooldown();
}

void Header::refresh()
{
    auto& params = m_engine->params();
    auto show = [&](Text* text, const char* name) {
        if (text)
            text->setText(std::to_string(params.GetInt(name)));
    };
    show(m_tiketNumText, "story_stock");
    show(m_tamagusiNumText, "tamagushi");
    show(m_KamidoNumText, "kamido");
    show(m_AijyoNumText, "love_guage");
    show(m_tairyokuNumText, "food");
    if (m_ready)
        setGreeting();
    LoginTicket();
}

void Header::setGreeting()
{
    auto& params = m_engine->params();
    m_userNameText->setText("ようこそ\n" + params.GetString("player_name"));
    // The last story before the ending choice and the two ending stories get
    // a white plate.
    int story = params.GetInt("last_story_ld");
    bool lastStretch = story >= 8 && story <= 10;
    Color white { 255, 255, 255, 255 };
    Color black { 0, 0, 0, 255 };
    m_userNameMagatama->setColor(lastStretch ? white : black);
    m_userNameText->setColor(lastStretch ? black : white);
}

std::optional<std::time_t> Header::storedTime(const char* name)
{
    std::string text = m_engine->params().GetString(name);
    if (text.empty())
        return std::nullopt;
    auto when = DateTimeText::parse(text, m_clock->nowSeconds());
    if (!when)
        m_log->warning(std::string("Header: \"") + name + "\" holds \"" + text
            + "\", which is not a date and time (YYYY-MM-DD HH:MM:SS); it counts as never");
    return when;
}

void Header::LoginTicket()
{
    auto& params = m_engine->params();
    std::time_t now = m_clock->nowSeconds();
    // Never (or unreadable): two days before today's 05:00, so a first run refills.
    std::time_t reference = storedTime("last_ticket_get").value_or(DateTimeText::localDayAt(now, 5, -2));
    // A day is a calendar day on the local clock, so a daylight-saving change
    // neither skips nor doubles a refill.
    if (DateTimeText::wholeLocalDays(reference, now) < 1)
        return;
    std::tm local {};
    localtime_r(&now, &local);
    std::time_t boundary = DateTimeText::localDayAt(now, 5, local.tm_hour < 5 ? -1 : 0);
    params.SetParam("last_ticket_get", DateTimeText::format(boundary));
    if (params.GetInt("login_ticket") <= 4)
        params.SetParam("login_ticket", 5);
}

void Header::advertCooldown()
{
    auto& params = m_engine->params();
    auto* gauge = m_addSlider ? m_addSlider->component<Slider>() : nullptr;
    std::time_t now = m_clock->nowSeconds();
    if (auto shown = storedTime("addTime")) {
        long long elapsed = static_cast<long long>(now) - static_cast<long long>(*shown);
        if (elapsed < 0) {
            // The clock was set back after the last advert. Counting from a
            // time in the future would lock the advert for as long as the clock
            // moved and show minutes above 29; the cooldown restarts from now
            // instead, so it never lasts more than its 30 minutes.
            if (!m_reportedFutureAdvert) {
                m_log->warning("Header: \"addTime\" " + params.GetString("addTime")
                    + " lies in the future; the advert cooldown restarts from now");
                m_reportedFutureAdvert = true;
            }
            params.SetParam("addTime", DateTimeText::format(now));
            elapsed = 0;
        }
        if (elapsed < cooldownMinutes * 60LL) {
            int minutes = static_cast<int>(elapsed / 60);
            int seconds = static_cast<int>(elapsed % 60);
            // The countdown moves with the clock's next whole second: a frame then, not before.
            if (auto* scene = object().scene()) {
                double clockNow = m_clock->now();
                scene->wakeIn(std::floor(clockNow) + 1 - clockNow + 0.001);
            }
            if (gauge)
                gauge->setValue(gaugeAt(minutes));
            if (m_addSliderText)
                m_addSliderText->setText("あと" + std::to_string(29 - minutes) + ":"
                    + std::to_string(59 - seconds) + "秒で広告閲覧可能");
            return;
        }
    }
    if (gauge)
        gauge->setValue(1.0f);
    params.SetParam("addFrag", true);
    if (m_addSliderText)
        m_addSliderText->setText("広告を見てアイテムゲット");
}

} // namespace tovrin::game
