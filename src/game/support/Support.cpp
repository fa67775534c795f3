/*
 * Fills one shared pop-up with a title and a text for each topic, and leads out to a contact mail
 * and to the player-name entry. The pop-up's objects are looked up by name at first start; one
 * that is missing is logged and stays null. A topic's handler sets the title, then the text, whose
 * box is resized to fit, and then opens the pop-up, which scrolls it back to the top. A changed
 * name arrives through the parameters: a flag is tested at first start and at later activations,
 * and cleared once the confirmation has been set.
 */
#include "game/support/Support.h"

#include "base/PercentEncoding.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Scrollbar.h"
#include "platform/scene/Text.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/TextResources.h"
#include "platform/services/UrlOpener.h"

#include <algorithm>
#include <cmath>

namespace tovrin::game {

namespace {

constexpr std::string_view kSubject = "Tovrinお問い合わせ。";
constexpr std::string_view kVersion = "1.0.0";

// Width of a line of text in units of the font size: a full-width character
// is one, an ASCII character about a half.
float textWidth(std::string_view line)
{
    float width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // In UTF-8 the bytes after a character's first one begin with the bits 10. Skipping them
        // counts each character once: "Aあ" is four bytes but gives 0.55 + 1.0 = 1.55.
        if ((c & 0xC0) == 0x80)
            continue;
        width += c < 0x80 ? 0.55f : 1.0f;
    }
    return width;
}

} // namespace

void Support::registerType(BehaviourRegistry& registry)
{
    registry.define<Support>("Support")
        .needs(&Support::m_engine, &Support::m_log, &Support::m_settings, &Support::m_urlOpener,
            &Support::m_device, &Support::m_texts)

        .ref("createAccount", &Support::m_createAccount)
        .handler("tapRiyoukiyaku", &Support::tapRiyoukiyaku)
        .handler("tapCredit", &Support::tapCredit)
        .handler("tapTutorial", &Support::tapTutorial)
        .handler("tapOsirase", &Support::tapOsirase)
        .handler("tapOtoiawase", &Support::tapOtoiawase)
        .handler("tapNameChange", &Support::tapNameChange)
        .handler("popUpClose", &Support::popUpClose);
}

void Support::onFirstStart()
{
    // A missing parent gives null as well, so the nested lookups below can run on without checks.
    // One missing object near the top is then logged again for each lookup beneath it.
    auto find = [this](SceneObject* parent, const char* name) {
        SceneObject* child = parent ? parent->Find(name) : nullptr;
        if (!child)
            m_log->error(std::string("Support: no object ") + name + " in "
                + (parent ? parent->path() : std::string("(missing parent)")));
        return child;
    };
    m_popUp = find(&object(), "PopUp");
    m_contents = find(m_popUp, "Contents");
    m_headerText = find(find(m_contents, "HeaderImage"), "TitleText");
    m_mainAria = find(m_contents, "MainArea");
    m_scrollView = find(m_mainAria, "Scroll View");
    m_scrollText = find(find(find(m_scrollView, "Viewport"), "Content"), "Text");
    // Must come before NameChangePopUp(), which may open the pop-up again at once.
    if (m_popUp && m_popUp->activeSelf())
        m_popUp->SetActive(false);
    NameChangePopUp();
    m_isReady = true;
}

void Support::onActivate()
{
    // The very first activation comes before the first start, which shows the
    // confirmation itself once the pop-up has been found.
    if (m_isReady)
        NameChangePopUp();
}

void Support::NameChangePopUp()
{
    auto& params = m_engine->params();
    if (!params.GetBool("player_name_change"))
        return;
    popUpTitle("名前変更");
    popUpScroll("御名前を" + params.GetString("player_name") + "に変更しました！");
    // The flag is cleared here so that the next activation does not repeat the confirmation.
    params.SetParam("player_name_change", false);
    PopUpOpen();
}

void Support::popUpTitle(std::string title)
{
    if (auto* text = m_headerText ? m_headerText->component<Text>() : nullptr)
        text->setText(std::move(title));
}

void Support::popUpScroll(std::string text)
{
    if (auto* element = m_scrollText ? m_scrollText->component<Text>() : nullptr) {
        element->setText(std::move(text));
        // The fit measures the text held by the element, so it has to follow setText.
        fitScrollText();
    }
}

// The caller must have checked m_scrollText and its Text component, as popUpScroll does. With a
// width of 600 and a font size of 30, a row holds 20 units, so a line of 50 full-width characters
// takes 3 rows. The height is then (3 + 1) * 30 * 1.4 = 168, or the viewport's height if that is
// larger.
void Support::fitScrollText()
{
    auto* text = m_scrollText->component<Text>();
    SceneObject* content = m_scrollText->parent();
    SceneObject* viewport = content ? content->parent() : nullptr;
    if (!viewport)
        return;
    float width = m_scrollText->size().x;
    float fontSize = text->fontSize();
    float perLine = std::max(1.0f, width / fontSize);
    float lines = 0;
    std::string plain = text->plainText();
    size_t start = 0;
    // The test is <= so that an empty text, or the empty line after a final line break, still
    // counts: "a\n" gives two lines.
    while (start <= plain.size()) {
        size_t end = plain.find('\n', start);
        std::string_view line(plain.data() + start, (end == std::string::npos ? plain.size() : end) - start);
        // An empty line has no width but still takes a row, hence the minimum of 1.
        lines += std::max(1.0f, std::ceil(textWidth(line) / perLine));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The window front-end sets lines 1.4 font sizes apart; a line's margin spare.
    float height = std::max(viewport->size().y, (lines + 1) * fontSize * 1.4f);
    m_scrollText->setSize({ width, height });
    // Keeps the upper edges of text and content together as the box grows. A content height of 400
    // and a text height of 1000 give y = -300, and -300 + 500 = 200 is half the content's height.
    m_scrollText->setLocalPosition({ m_scrollText->localPosition().x, content->size().y / 2 - height / 2 });
}

void Support::PopUpOpen()
{
    if (m_popUp)
        m_popUp->SetActive(true);
    // A new text starts at its top, however far the last one was scrolled.
    if (!m_scrollView)
        return;
    if (auto* view = m_scrollView->component<ScrollView>())
        view->setOffset(0);
    SceneObject* bar = m_scrollView->Find("Scrollbar Vertical");
    if (auto* scrollbar = bar ? bar->component<Scrollbar>() : nullptr)
        scrollbar->setValue(0); // 0 is the top in this runtime
}

// Does nothing when the pop-up is missing or already hidden, so callers need not ask first.
void Support::popUpClose()
{
    if (m_popUp && m_popUp->activeSelf())
        m_popUp->SetActive(false);
}

std::string Support::readText(const std::string& fileName)
{
    std::optional<std::string> text;
    text = m_texts->load(fileName);
    if (!text) {
        m_log->error("Support: no text resource \"" + fileName + "\" (texts/" + fileName + ".txt)");
        return {};
    }
    return *text;
}

void Support::tapRiyoukiyaku()
{
    popUpTitle("利用規約");
    popUpScroll(readText("Riyoukiyaku"));
    PopUpOpen();
}

void Support::tapCredit()
{
    popUpTitle("協力者様紹介");
    popUpScroll(readText("Credit"));
    PopUpOpen();
}

void Support::tapTutorial()
{
    popUpTitle("チュートリアル");
    // Nothing starts here: the flag is only set, and the text tells the player that the tutorial
    // begins on returning to the cover.
    m_engine->params().SetParam("new", true);
    popUpScroll("表紙に戻るとチュートリアルが開始されます。");
    PopUpOpen();
}

void Support::tapOsirase()
{
    popUpTitle("お知らせ");
    popUpScroll("GooglePlayのアプリ説明欄をご確認ください。");
    PopUpOpen();
}

void Support::tapOtoiawase()
{
    OpenMailer();
}

// This screen closes even when no entry is set up. A new name is confirmed by NameChangePopUp()
// when the screen is next activated.
void Support::tapNameChange()
{
    if (m_createAccount)
        m_createAccount->Open();
    else
        m_log->error("Support: no player-name entry set up in the scene");
    Close();
}

std::string Support::escapeUriData(std::string_view text)
{
    return PercentEncoding::encode(text);
}

bool Support::isPlainMailAddress(std::string_view address)
{
    if (address.empty() || address.find('@') == std::string_view::npos)
        return false;
    return std::none_of(address.begin(), address.end(), [](char ch) {
        // Where char is signed, bytes from 0x80 up would be negative and count as <= ' '; the cast
        // prevents that.
        unsigned char c = static_cast<unsigned char>(ch);
        return c <= ' ' || c == 0x7F || ch == '?' || ch == '&' || ch == '#' || ch == '%' || ch == '"'
            || ch == '<' || ch == '>' || ch == '\\';
    });
}

// The address goes into the link as it is, so the caller must check it with isPlainMailAddress
// first. Subject and body are encoded whole: a line break becomes %0A, and an & in a device name
// cannot start a new mail field.
std::string Support::mailLink(const std::string& address, const std::string& deviceModel,
    const std::string& operatingSystem, const std::string& language)
{
    std::string body;
    body += NEW_LINE_STRING;
    body += NEW_LINE_STRING;
    body += CAUTION_STATEMENT;
    body += NEW_LINE_STRING;
    body += "Device   : " + deviceModel + "\n";
    body += "OS       : " + operatingSystem + "\n";
    body += "Ver      : " + std::string(kVersion) + "\n";
    body += "Language : " + language + "\n";
    return "mailto:" + address + "?subject=" + escapeUriData(kSubject) + "&body=" + escapeUriData(body);
}

void Support::OpenMailer()
{
    std::string address = m_settings->supportMail;
    // The address comes from the settings file; one that could carry its own
    // query into the link is refused rather than opened.
    if (!isPlainMailAddress(address)) {
        m_log->error("Support: the support mail setting \"" + address + "\" is not a plain mail address");
        return;
    }
    m_urlOpener->OpenURL(
        mailLink(address, m_device->deviceModel(), m_device->operatingSystem(), m_device->systemLanguage()));
}

} // namespace tovrin::game
