#pragma once
// The screen of the runtime's system dialog: a panel with the text "Text" and
// the button "Button" (its label "Button/Text") over a layer that keeps taps
// from the screens below; a question also shows "CancelButton" beside it, and
// the two share the row. It attaches itself to the SystemDialog service when
// created and detaches when destroyed; the service opens and closes it.

#include "platform/scene/View.h"
#include "platform/services/DialogScreen.h"

#include <string>

namespace tovrin {

class BehaviourRegistry;
class SystemDialog;
class Text;

class SystemDialogView : public View, public DialogScreen {
public:
    static void registerType(BehaviourRegistry& registry);
    ~SystemDialogView() override;

    // The buttons, bound in the scene.
    void OnTapButton();
    void OnTapCancel();

    // Called by SystemDialog; an empty `cancelText` shows one button.
    void showDialog(
        const std::string& text, const std::string& buttonText, const std::string& cancelText) override;
    void hideDialog() override;

protected:
    void onCreate() override;

private:
    Text* label(const char* path);

    SystemDialog* m_dialog = nullptr;
};

} // namespace tovrin
