/*
 * Takes a name from the input field through a check and a confirmation dialog into the parameter
 * "player_name". onFirstStart finds the parts and wires the buttons; tapOkButton then opens either
 * the error dialog or the confirmation dialog, and ObjectClose returns from both to the input.
 * recName stores the name and opens the next view. The confirmation dialog's text is the state
 * that carries the name from showOkPopUp to recName.
 */
#include "game/onboarding/CreateAccount.h"

#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

namespace tovrin::game {

namespace {

// A child's button, for adding a click handler; logs when the scene lacks it.
Button* childButton(SceneObject* parent, std::string_view name, Log* log)
{
    // A missing parent, a missing child and a child without the component all end in null with one
    // log line, so callers need only one test.
    SceneObject* child = parent ? parent->Find(name) : nullptr;
    Button* button = child ? child->component<Button>() : nullptr;
    if (!button && log)
        log->error("CreateAccount: no button " + std::string(name) + " in "
            + (parent ? parent->path() : std::string("(missing parent)")));
    return button;
}

// The same lookup for a text; the setters further down skip a null result.
Text* childText(SceneObject* parent, std::string_view name, Log* log)
{
    SceneObject* child = parent ? parent->Find(name) : nullptr;
    Text* text = child ? child->component<Text>() : nullptr;
    if (!text && log)
        log->error("CreateAccount: no text " + std::string(name) + " in "
            + (parent ? parent->path() : std::string("(missing parent)")));
    return text;
}

} // namespace

void CreateAccount::registerType(BehaviourRegistry& registry)
{
    registry.define<CreateAccount>("CreateAccount")
        .needs(&CreateAccount::m_engine, &CreateAccount::m_log)

        .ref("title", &CreateAccount::m_title)
        .ref("support", &CreateAccount::m_support)
        .handler("showInputArea", &CreateAccount::showInputArea)
        .handler("tapOkButton", &CreateAccount::tapOkButton)
        .handler("recName", &CreateAccount::recName)
        .handler("ObjectClose", &CreateAccount::ObjectClose);
}

// Counts lead bytes and skips continuation bytes, whose top two bits are 10. "あ" is three bytes
// and counts 1; an emoji is four bytes, starts at 0xF0 or above and counts 2. The input is taken
// to be well-formed UTF-8, as nothing here validates it.
size_t CreateAccount::utf16Length(std::string_view utf8)
{
    size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

void CreateAccount::onFirstStart()
{
    Log* log = m_log;
    // The screen's own input area first, so that an object of the same name
    // elsewhere in the scene is never taken for it.
    m_inputNameArea = object().Find("InputNameArea");
    // An own area that is hidden does not count either; the search then covers the active objects
    // of the scene.
    if (!m_inputNameArea || !m_inputNameArea->activeInHierarchy())
        m_inputNameArea = scene()->FindActive("InputNameArea");
    // Leaving here wires no dialogs, and the null area keeps onActivate from doing anything later.
    if (!m_inputNameArea) {
        log->error("CreateAccount: no active InputNameArea in the scene");
        return;
    }
    m_inputNameField = m_inputNameArea->Find("NameInputField");
    m_inputField = m_inputNameField ? m_inputNameField->component<InputField>() : nullptr;
    if (!m_inputField)
        log->error("CreateAccount: no input field NameInputField in " + m_inputNameArea->path());
    else
        m_inputField->setText("");

    m_nameOkButton = m_inputNameArea->Find("OkButton");
    // The input area and the error dialog each have a child named "OkButton"; the parent decides
    // which one is meant.
    if (auto* ok = childButton(m_inputNameArea, "OkButton", log))
        ok->onClick.AddListener([this] { tapOkButton(); });

    m_errorDialogBox = object().Find("ErrorDialogBox");
    m_errorText = childText(m_errorDialogBox, "ErrorMessage", log);
    if (auto* ok = childButton(m_errorDialogBox, "OkButton", log))
        ok->onClick.AddListener([this] { ObjectClose(); });

    m_checkDialogBox = object().Find("CheckDialogBox");
    m_userNameText = childText(m_checkDialogBox, "UserNameText", log);
    if (auto* back = childButton(m_checkDialogBox, "ModoruButton", log))
        back->onClick.AddListener([this] { ObjectClose(); });
    if (auto* decide = childButton(m_checkDialogBox, "KetteiButton", log))
        decide->onClick.AddListener([this] { recName(); });

    // The activation before this start found no input area and did nothing, so the first display
    // happens here.
    showInputArea();
}

// A null area means that onFirstStart has not found the parts yet.
void CreateAccount::onActivate()
{
    if (m_inputNameArea)
        showInputArea();
}

// Brings the screen back to plain input: area visible, both dialogs hidden. The stored name
// appears as the placeholder, so it is a hint and is not submitted by itself.
void CreateAccount::showInputArea()
{
    if (!object().activeSelf())
        object().SetActive(true);
    if (m_inputNameArea)
        m_inputNameArea->SetActive(true);
    // Only the first start clears the typed text; a later opening keeps it.
    if (m_inputField && m_inputField->placeholder())
        m_inputField->placeholder()->setText(m_engine->params().GetString("player_name"));
    if (m_errorDialogBox)
        m_errorDialogBox->SetActive(false);
    if (m_checkDialogBox)
        m_checkDialogBox->SetActive(false);
}

// Without an input field the name counts as empty and leads to the error dialog. The limit itself
// is allowed: three kana and one emoji make 3 + 2 = 5 units and pass, one more kana makes 6 and is
// refused.
void CreateAccount::tapOkButton()
{
    std::string name = m_inputField ? m_inputField->text() : std::string();
    if (name.empty())
        errorPopUp("名前を入力してください。");
    else if (utf16Length(name) > kMaxNameLength)
        errorPopUp("全角または半角５文字以内で入力してください。");
    else
        showOkPopUp(std::move(name));
}

void CreateAccount::errorPopUp(std::string msg)
{
    if (m_errorDialogBox)
        m_errorDialogBox->SetActive(true);
    if (m_errorText)
        m_errorText->setText(std::move(msg));
}

// Whatever is written into this text is what recName later stores, so it must be the bare name
// without any decoration.
void CreateAccount::showOkPopUp(std::string name)
{
    if (m_checkDialogBox)
        m_checkDialogBox->SetActive(true);
    if (m_userNameText)
        m_userNameText->setText(std::move(name));
}

// Serves both dialogs, whichever is open. The input field is not touched, so the player can go on
// editing the typed name.
void CreateAccount::ObjectClose()
{
    if (m_errorDialogBox && m_errorDialogBox->activeSelf())
        m_errorDialogBox->SetActive(false);
    if (m_checkDialogBox && m_checkDialogBox->activeSelf())
        m_checkDialogBox->SetActive(false);
}

void CreateAccount::recName()
{
    auto& params = m_engine->params();
    // Read before the branch below clears it, since it decides both which parameters are set and
    // which view follows.
    bool firstRun = params.GetBool("tutorialStoryFlag");
    // The name shown in the dialog is the one confirmed, not the field's text.
    std::string name = m_userNameText ? m_userNameText->text() : std::string();
    if (firstRun) {
        // All parameters are written before the home screen opens, so that it can already read the
        // new values. Tutorial::finish sets "new" back to false.
        params.SetParam("new", true);
        params.SetParam("player_name", name);
        params.SetParam("tutorialStoryFlag", false);
        if (m_title)
            m_title->Open();
        else
            m_log->error("CreateAccount: no home screen set up in the scene");
    } else {
        params.SetParam("player_name", name);
        // Set only for a change of name, and before the support screen opens, so that it can tell
        // this return from others.
        params.SetParam("player_name_change", true);
        if (m_support)
            m_support->Open();
        else
            m_log->error("CreateAccount: no support screen set up in the scene");
    }
    // Comes last, so the next view is opened while this one is still up.
    Close();
}

} // namespace tovrin::game
