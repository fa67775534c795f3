#pragma once
// The runtime's system dialog: a text, one button and the action it runs, or
// two (a question: the confirming button and the one that declines, each with
// its action). Game code asks for a dialog with ShowOneButtonDialog or
// ShowTwoButtonDialog; the
// dialog's screen (SystemDialogView, one in the scene) attaches itself here
// when it is created and detaches when it is destroyed, so the dialog is
// available exactly while the scene has that screen.
//
// A dialog asked for while one is showing waits its turn: the next one shows
// when the player has tapped the button of the current one. Dialogs still
// waiting when their screen goes away (a scene reload) are dropped, since the
// behaviours their actions belong to go with the scene.
//
// LocalizeSystemText gives the button labels in the system's language
// (Japanese or English).

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace tovrin {

class DialogScreen;

enum class SystemTextKey { Ok, Retry, Cancel };
enum class SystemLanguage { Japanese, English };

class SystemDialog {
public:
    using Action = std::function<void()>;

    explicit SystemDialog(SystemLanguage language = SystemLanguage::Japanese)
        : m_language(language)
    { }
    // Japanese unless the locale (LC_ALL, LC_MESSAGES, LANG) names English.
    static SystemLanguage languageFromEnvironment();

    // Whether a dialog can be shown: the scene has the dialog's screen.
    bool available() const { return m_view != nullptr; }
    // Shows the dialog now, or after those already waiting. Without a screen
    // it does nothing.
    void ShowOneButtonDialog(std::string text, std::string buttonText, Action action);
    // A question: `buttonText` confirms and runs `action`, `cancelText` (also
    // Escape) declines and runs `cancelAction` (may be empty).
    void ShowTwoButtonDialog(std::string text, std::string buttonText, Action action, std::string cancelText,
        Action cancelAction = {});
    std::string LocalizeSystemText(SystemTextKey key) const;

    // The dialog on screen, for the screen, tests and play scripts.
    bool showing() const { return !m_queue.empty(); }
    const std::string& text() const;
    const std::string& buttonText() const;
    // The declining button's label; empty for a one-button dialog.
    const std::string& cancelText() const;
    // Dialogs shown since the start, counting the one on screen.
    std::size_t shownCount() const { return m_shown; }
    // The button of the dialog on screen: closes it, shows the next one and
    // runs its action. Does nothing without a dialog.
    void pressButton();
    // The declining button of a two-button dialog (the only button of a
    // one-button dialog otherwise).
    void pressCancel();

    // Called by the dialog's screen (SystemDialogView).
    void attach(DialogScreen* view);
    void detach(DialogScreen* view);

private:
    struct Entry {
        std::string text;
        std::string buttonText;
        Action action;
        std::string cancelText;
        Action cancelAction;
    };
    void present();
    void finish(bool confirmed);

    SystemLanguage m_language;
    DialogScreen* m_view = nullptr;
    std::deque<Entry> m_queue; // the front is on screen
    std::size_t m_shown = 0;
};

} // namespace tovrin
