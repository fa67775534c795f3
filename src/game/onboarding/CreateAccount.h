#pragma once
// The player-name entry: the player types a name, sees it in a confirmation
// dialog and confirms it. The first run ("tutorialStoryFlag"
// still true) ends on the home screen, which then runs the tutorial overlay;
// every later opening is a name change that ends on the support screen.
// Opened by the tutorial story view and by the support screen's name change.
//
// Name rule: not empty and at most five UTF-16 code units, taken exactly as
// typed (blanks count, nothing is trimmed).

#include "platform/scene/View.h"

#include <string>
#include <string_view>

namespace tovrin {
class BehaviourRegistry;
class InputField;
class Log;
class ScenarioEngine;
class SceneObject;
class Text;
} // namespace tovrin

namespace tovrin::game {

class CreateAccount final : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    // The length of a UTF-8 text in UTF-16 code units: a character outside the
    // Basic Multilingual Plane (a four-byte sequence) counts two.
    static size_t utf16Length(std::string_view utf8);
    static constexpr size_t kMaxNameLength = 5;

    void showInputArea();
    void tapOkButton();
    void errorPopUp(std::string msg);
    void showOkPopUp(std::string name);
    void recName();
    void ObjectClose();

protected:
    void onActivate() override;
    void onFirstStart() override;

private:
    View* m_title = nullptr; // the home screen
    View* m_support = nullptr; // the support screen
    SceneObject* m_inputNameArea = nullptr;
    SceneObject* m_inputNameField = nullptr;
    InputField* m_inputField = nullptr;
    SceneObject* m_nameOkButton = nullptr;
    SceneObject* m_errorDialogBox = nullptr;
    Text* m_errorText = nullptr;
    SceneObject* m_checkDialogBox = nullptr;
    Text* m_userNameText = nullptr;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
