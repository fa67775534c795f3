/*
 * Keeps a queue of dialogs whose front is the one on screen. The Show methods append and present
 * at once if nothing else waits; a press goes through finish, which removes the front, presents
 * the next or hides the screen, and then runs the chosen action. Requests are dropped while no
 * screen is attached.
 */
#include "platform/services/SystemDialog.h"

#include "platform/services/DialogScreen.h"

#include <cstdlib>
#include <string_view>

namespace tovrin {

SystemLanguage SystemDialog::languageFromEnvironment()
{
    // The first variable that is not empty decides alone: LC_ALL=ja_JP with LANG=en_GB gives
    // Japanese.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string_view locale(value);
        return locale.substr(0, 2) == "en" ? SystemLanguage::English : SystemLanguage::Japanese;
    }
    return SystemLanguage::Japanese;
}

std::string SystemDialog::LocalizeSystemText(SystemTextKey key) const
{
    bool english = m_language == SystemLanguage::English;
    switch (key) {
    case SystemTextKey::Ok:
        return "OK";
    case SystemTextKey::Retry:
        return english ? "Retry" : "再試行";
    case SystemTextKey::Cancel:
        return english ? "Cancel" : "やめる";
    }
    return {};
}

void SystemDialog::ShowOneButtonDialog(std::string text, std::string buttonText, Action action)
{
    if (!m_view)
        return;
    m_queue.push_back({ std::move(text), std::move(buttonText), std::move(action), {}, {} });
    // A size of one means nothing was showing. Otherwise finish presents this entry when its turn
    // comes.
    if (m_queue.size() == 1)
        present();
}

void SystemDialog::ShowTwoButtonDialog(
    std::string text, std::string buttonText, Action action, std::string cancelText, Action cancelAction)
{
    if (!m_view)
        return;
    m_queue.push_back({ std::move(text), std::move(buttonText), std::move(action), std::move(cancelText),
        std::move(cancelAction) });
    if (m_queue.size() == 1)
        present();
}

const std::string& SystemDialog::cancelText() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string none;
    return m_queue.empty() ? none : m_queue.front().cancelText;
}

const std::string& SystemDialog::text() const
{
    static const std::string none;
    return m_queue.empty() ? none : m_queue.front().text;
}

const std::string& SystemDialog::buttonText() const
{
    static const std::string none;
    return m_queue.empty() ? none : m_queue.front().buttonText;
}

void SystemDialog::pressButton()
{
    finish(true);
}

void SystemDialog::pressCancel()
{
    // Without a cancel label the dialog has one button, so cancelling counts as confirming and
    // runs its action.
    finish(m_queue.empty() || m_queue.front().cancelText.empty());
}

void SystemDialog::finish(bool confirmed)
{
    if (m_queue.empty())
        return;
    // The action may ask for another dialog; take this one off first.
    Action action = std::move(confirmed ? m_queue.front().action : m_queue.front().cancelAction);
    // The action was moved out first, because this destroys the entry that held it.
    m_queue.pop_front();
    if (!m_queue.empty())
        present();
    else if (m_view)
        m_view->hideDialog();
    if (action)
        action();
}

void SystemDialog::present()
{
    ++m_shown;
    if (m_view)
        m_view->showDialog(m_queue.front().text, m_queue.front().buttonText, m_queue.front().cancelText);
}

void SystemDialog::attach(DialogScreen* view)
{
    m_view = view;
}

void SystemDialog::detach(DialogScreen* view)
{
    // A screen that has already been replaced by another must not clear the newer one's dialogs.
    if (m_view != view)
        return;
    m_view = nullptr;
    m_queue.clear();
}

} // namespace tovrin
