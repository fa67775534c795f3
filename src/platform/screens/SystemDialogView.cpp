#include "platform/screens/SystemDialogView.h"

#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/SystemDialog.h"

namespace tovrin {

void SystemDialogView::registerType(BehaviourRegistry& registry)
{
    registry.define<SystemDialogView>("SystemDialog")
        .canUse(&SystemDialogView::m_dialog)
        .handler("OnTapButton", &SystemDialogView::OnTapButton);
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

void SystemDialogView::showDialog(const std::string& text, const std::string& buttonText)
{
    Open();
    if (auto* t = label("Text"))
        t->setText(text);
    if (auto* t = label("Button/Text"))
        t->setText(buttonText);
}

void SystemDialogView::hideDialog()
{
    Close();
}

} // namespace tovrin
