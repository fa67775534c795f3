/*
 * Stands between the SystemDialog service and the dialog's scene objects. A tap only tells the
 * service which button was pressed; the view itself changes when showDialog() or hideDialog() is
 * called. The service is optional, so every use of m_dialog tests it first.
 */
#include "platform/screens/SystemDialogView.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/SystemDialog.h"

namespace tovrin {

namespace {
// Where the confirming button of a question sits (layout units from the centre).
constexpr float kQuestionButtonX = 220;
} // namespace

void SystemDialogView::registerType(BehaviourRegistry& registry)
{
    registry.define<SystemDialogView>("SystemDialog")
        .canUse(&SystemDialogView::m_dialog)
        .handler("OnTapButton", &SystemDialogView::OnTapButton)
        .handler("OnTapCancel", &SystemDialogView::OnTapCancel);
}

SystemDialogView::~SystemDialogView()
{
    if (m_dialog)
        m_dialog->detach(this);
}

void SystemDialogView::onCreate()
{
    if (m_dialog)
        m_dialog->attach(this);
}

void SystemDialogView::OnTapButton()
{
    if (m_dialog)
        m_dialog->pressButton();
}

void SystemDialogView::OnTapCancel()
{
    if (m_dialog)
        m_dialog->pressCancel();
}

// Walks the path one name at a time: "Button/Text" finds Button below this object, then Text below
// Button. A part that is not found gives null, and showDialog() then leaves that label out.
Text* SystemDialogView::label(const char* path)
{
    SceneObject* at = &object();
    std::string rest = path;
    while (at && !rest.empty()) {
        auto slash = rest.find('/');
        at = at->Find(rest.substr(0, slash));
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    return at ? at->component<Text>() : nullptr;
}

void SystemDialogView::showDialog(
    const std::string& text, const std::string& buttonText, const std::string& cancelText)
{
    Open();
    if (auto* t = label("Text"))
        t->setText(text);
    if (auto* t = label("Button/Text"))
        t->setText(buttonText);
    // A question puts its two buttons side by side, the confirming one on the
    // right; Escape declines it (the cancel button), or closes a one-button dialog.
    bool question = !cancelText.empty();
    SceneObject* button = object().Find("Button");
    SceneObject* cancel = object().Find("CancelButton");
    if (cancel) {
        cancel->SetActive(question);
        if (auto* t = label("CancelButton/Text"))
            t->setText(cancelText);
    }
    // With both buttons the confirming one moves to x 220; alone, or when the scene has no
    // CancelButton, it goes back to 0 and takes Escape itself. Its y stays as it was.
    if (button) {
        button->setLocalPosition({ question && cancel ? kQuestionButtonX : 0.0f, button->localPosition().y });
        if (auto* b = button->component<Button>())
            b->setCancel(!question || !cancel);
    }
}

void SystemDialogView::hideDialog()
{
    Close();
}

} // namespace tovrin
