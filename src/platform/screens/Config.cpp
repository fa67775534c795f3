/*
 * Ties a table of numeric settings to sliders, value texts and step buttons. bind() fills the
 * table on the first activation, and onActivate() copies the current settings into the controls
 * each time. Slider moves and step buttons meet in set(), which snaps the value, stores it, has it
 * applied and redraws the row; the two toggles write their settings directly. m_updating marks
 * changes made by the code itself, and m_changed puts off saving until onDeactivate().
 */
#include "platform/screens/Config.h"

#include "platform/params/SaveTransfer.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/services/AppControl.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovrin {

void Config::registerType(BehaviourRegistry& registry)
{
    registry.define<Config>("Config")
        .needs(&Config::m_log, &Config::m_settings, &Config::m_app)
        .canUse(&Config::m_saveTransfer)

        .handler("OnTapClose", &Config::OnTapClose)
        .handler("OnSkipReadOnly", &Config::OnSkipReadOnly)
        .handler("OnMute", &Config::OnMute)
        .handler("OnStepDown", &Config::OnStepDown)
        .handler("OnStepUp", &Config::OnStepUp)
        .handler("OnExportSave", &Config::OnExportSave)
        .handler("OnImportSave", &Config::OnImportSave);
}

void Config::bind()
{
    // onActivate() tests this flag, so the slider listeners are added once and not again at each
    // opening.
    m_bound = true;
    m_rows = {
        { "TextSpeed", &Settings::textSpeed, 0, 100, 5, "文字/秒", 0 },
        { "AutoDelay", &Settings::autoPageDelay, 0.5, 5, 0.25, "秒", 2 },
        { "Transition", &Settings::transitionSeconds, 0, 1, 0.05, "秒", 2 },
        { "WindowScale", &Settings::windowScale, 0.25, 1, 0.05, "倍", 2 },
        { "MusicVolume", &Settings::musicVolume, 0, 100, 5, "%", 0 },
        { "SoundVolume", &Settings::soundVolume, 0, 100, 5, "%", 0 },
    };
    // Rows sit on the screen or on its panel.
    auto find = [&](const char* name) {
        auto* found = object().Find(name);
        if (auto* panel = object().Find("Panel"); !found && panel)
            found = panel->Find(name);
        return found;
    };
    for (auto& r : m_rows) {
        // A row without its object keeps its place in the table with null controls, so the step
        // handlers still change its setting by name.
        auto* rowObject = find(r.name.c_str());
        if (!rowObject)
            continue;
        if (auto* s = rowObject->Find("Slider"))
            r.slider = s->component<Slider>();
        if (auto* t = rowObject->Find("Value"))
            r.valueText = t->component<Text>();
        if (r.slider) {
            // The range is set before the listener is added, so a value moved by the new range is
            // not taken for the player's change.
            r.slider->setRange(static_cast<float>(r.min), static_cast<float>(r.max));
            std::string name = r.name;
            // Captures the row's name and looks the row up at each call, so no pointer into m_rows
            // is kept.
            r.slider->onValueChanged.AddListener([this, name](float v) {
                if (!m_updating)
                    if (auto* target = row(name))
                        set(*target, v);
            });
        }
    }
    if (auto* skip = find("SkipReadOnly"))
        if (auto* t = skip->Find("Toggle"))
            m_skipToggle = t->component<Toggle>();
    if (auto* mute = find("Mute"))
        if (auto* t = mute->Find("Toggle"))
            m_muteToggle = t->component<Toggle>();
}

Config::Row* Config::row(const std::string& name)
{
    for (auto& r : m_rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

void Config::onActivate()
{
    if (!m_bound)
        bind();
    // Held over the whole refresh: the slider listeners and the toggle handlers ignore what they
    // hear meanwhile, and showing a setting does not count as changing it.
    m_updating = true;
    for (auto& r : m_rows)
        show(r);
    if (m_skipToggle)
        m_skipToggle->setIsOnWithoutNotify(m_settings->skipReadOnly);
    if (m_muteToggle)
        m_muteToggle->setIsOnWithoutNotify(m_settings->muted);
    m_updating = false;
}

void Config::show(Row& r)
{
    double value = m_settings->*r.value;
    if (r.slider) {
        // The earlier flag is put back, not cleared, because onActivate() calls this with the flag
        // already set and needs it to stay set.
        bool was = m_updating;
        m_updating = true;
        r.slider->setValue(static_cast<float>(value));
        m_updating = was;
    }
    if (r.valueText) {
        char buffer[32];
        // The row gives the number of decimals: 0.5 with 2 decimals and the unit 倍 reads 0.50倍.
        std::snprintf(buffer, sizeof buffer, "%.*f", r.decimals, value);
        r.valueText->setText(std::string(buffer) + r.unit);
    }
}

// With a step of 5, 52 is 10.4 steps and becomes 50, while 53 becomes 55. Clamping comes after
// rounding, so the result stays within the row's limits.
void Config::set(Row& r, double value)
{
    auto* settings = m_settings;
    // Values snap to the row's step so the file keeps round numbers.
    value = std::clamp(std::round(value / r.step) * r.step, r.min, r.max);
    settings->*r.value = value;
    m_changed = true;
    m_app->ApplySettings();
    // Moves the slider to the snapped value too, as the player may have let go between two steps.
    show(r);
}

void Config::OnStepDown(std::string name)
{
    if (auto* r = row(name); r)
        set(*r, m_settings->*r->value - r->step);
}

void Config::OnStepUp(std::string name)
{
    if (auto* r = row(name); r)
        set(*r, m_settings->*r->value + r->step);
}

void Config::OnSkipReadOnly(bool on)
{
    if (m_updating)
        return;
    m_settings->skipReadOnly = on;
    m_changed = true;
    m_app->ApplySettings();
}

void Config::OnMute(bool on)
{
    if (m_updating)
        return;
    m_settings->muted = on;
    m_changed = true;
    m_app->ApplySettings();
}

void Config::OnExportSave()
{
    if (m_saveTransfer)
        m_saveTransfer->exportSave();
}

void Config::OnImportSave()
{
    if (m_saveTransfer)
        m_saveTransfer->importSave();
}

void Config::OpenFrom(View* from)
{
    m_returnTo = from;
    Open();
}

void Config::OnTapClose()
{
    // Taken and cleared before the hooks of either screen run, so an OpenFrom() made inside them
    // is not overwritten here.
    View* back = m_returnTo;
    m_returnTo = nullptr;
    Close();
    if (back)
        back->Open();
}

void Config::onDeactivate()
{
    // Saved when the screen goes away, however it was left (its close button or a footer tab).
    if (!m_changed)
        return;
    // Cleared before the attempt: a failed save is logged, and the next attempt comes after
    // another change.
    m_changed = false;
    std::string problem;
    if (!m_app->SaveSettings(problem))
        m_log->error("Config: the settings could not be saved: " + problem);
}

} // namespace tovrin
