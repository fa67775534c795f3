#pragma once
// The support screen, opened from the footer's support tab. Its buttons show
// the terms of use, the credits, a note on restarting the tutorial and a
// notice in one scrolling pop-up, open a pre-filled contact mail in the mail
// program, and lead to the player-name entry. After a name change it confirms
// the new name once, in the same pop-up. The footer calls popUpClose() when
// the player leaves by a tab.

#include "platform/scene/View.h"

#include <string>
#include <string_view>

namespace tovrin {
class BehaviourRegistry;
class DeviceInfo;
class Log;
class ScenarioEngine;
class SceneObject;
struct Settings;
class TextResources;
class UrlOpener;
} // namespace tovrin

namespace tovrin::game {

class Support final : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    static constexpr std::string_view NEW_LINE_STRING = "\n";
    static constexpr std::string_view CAUTION_STATEMENT
        = "押したボタン:\n起こった事:\n---------以下の内容はそのままで---------\n";

    void NameChangePopUp();
    void popUpTitle(std::string title);
    void popUpScroll(std::string text);
    void PopUpOpen();
    void popUpClose();
    // The app's text resource of that name; empty (and logged) when missing.
    std::string readText(const std::string& fileName);

    void tapRiyoukiyaku();
    void tapCredit();
    void tapTutorial();
    void tapOsirase();
    void tapOtoiawase();
    void tapNameChange();
    void OpenMailer();

    // The contact mail's link: subject and body percent-encoded as URI data.
    static std::string mailLink(const std::string& address, const std::string& deviceModel,
        const std::string& operatingSystem, const std::string& language);
    // RFC 3986: every byte but the unreserved A-Z a-z 0-9 - . _ ~ as %XX of its UTF-8.
    static std::string escapeUriData(std::string_view text);
    // A plain mail address: no characters that would end it inside a mailto link.
    static bool isPlainMailAddress(std::string_view address);

    bool isReady() const { return m_isReady; }

protected:
    void onActivate() override;
    void onFirstStart() override;

private:
    // Grows the scrolled text's box to the height its lines need, so the
    // scroll view can reach the end of a long text.
    void fitScrollText();

    SceneObject* m_popUp = nullptr;
    SceneObject* m_contents = nullptr;
    SceneObject* m_headerText = nullptr;
    SceneObject* m_mainAria = nullptr;
    SceneObject* m_scrollView = nullptr;
    SceneObject* m_scrollText = nullptr;
    View* m_createAccount = nullptr; // the player-name entry
    bool m_isReady = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
    Settings* m_settings = nullptr;
    UrlOpener* m_urlOpener = nullptr;
    DeviceInfo* m_device = nullptr;
    TextResources* m_texts = nullptr;
};

} // namespace tovrin::game
