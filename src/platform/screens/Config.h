#pragma once
// The runtime's configuration screen: text speed, automatic page delay,
// skipping unread pages or read ones only, the screen fade's length, the
// window scale, the music and effects volumes and the mute switch, and the
// save's export and import to and from another machine (SaveTransfer). A change takes effect at once; the
// settings file is saved when the screen closes. Opened by the title view's stock tap; its close button
// returns there, and the footer's tabs close it.
//
// Each setting is a row object under the screen with a slider (or, for the
// skip rule and the mute switch, a toggle), a value text and minus / plus buttons; the rows are
// found by name when the screen first opens.

#include "platform/scene/View.h"

#include <string>
#include <vector>

namespace tovrin {

class AppControl;
class SaveTransfer;
class BehaviourRegistry;
class Log;
class Slider;
class Text;
class Toggle;
struct Settings;

class Config : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // Opens the screen and remembers which screen the close button returns to.
    void OpenFrom(View* from);
    // The close button: closes and opens the screen it was opened from.
    void OnTapClose();
    // The skip rule's toggle: on skips read pages only.
    void OnSkipReadOnly(bool on);
    // The mute switch: on silences all sound.
    void OnMute(bool on);
    // The minus and plus buttons of a row, by the row's name.
    void OnStepDown(std::string row);
    void OnStepUp(std::string row);
    // The save transfer's buttons.
    void OnExportSave();
    void OnImportSave();

    // A row of the screen: one numeric setting.
    struct Row {
        std::string name;
        double Settings::*value;
        double min;
        double max;
        double step;
        const char* unit;
        int decimals;
        Slider* slider = nullptr;
        Text* valueText = nullptr;
    };

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    void bind();
    Row* row(const std::string& name);
    void set(Row& row, double value);
    void show(Row& row);

    std::vector<Row> m_rows;
    Toggle* m_skipToggle = nullptr;
    Toggle* m_muteToggle = nullptr;
    View* m_returnTo = nullptr;
    bool m_bound = false;
    bool m_changed = false;
    bool m_updating = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    Settings* m_settings = nullptr;
    AppControl* m_app = nullptr;
    SaveTransfer* m_saveTransfer = nullptr; // none: the transfer buttons do nothing
};

} // namespace tovrin
