#pragma once
// What the system dialog needs of the screen that shows it: show a dialog's
// text with its button label (and, for a question, the declining button's
// label; empty for one button), and hide it. The scene's SystemDialogView is
// that screen; the SystemDialog service knows it only through this, so the
// services include nothing of the scene.

#include <string>

namespace tovrin {

class DialogScreen {
public:
    virtual ~DialogScreen() = default;

    virtual void showDialog(
        const std::string& text, const std::string& buttonText, const std::string& cancelText)
        = 0;
    virtual void hideDialog() = 0;
};

} // namespace tovrin
