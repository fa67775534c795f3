/*
 * Runs the route selection as a set of pages, each made of the entries with the same index in five
 * lists of scene children. The first start looks the objects up and counts the usable pages; from
 * then on prepareDisplay() copies the route flags into members and show() switches one page on. A
 * choice opens the pop-up with an action, and OK runs that action, which writes the parameters and
 * sets m_isStartStory. StartStory() then closes the screen and switches the story player's object
 * on. show() does not hide the previous page, so its callers run AllActiveFalse() first.
 */
#include "game/choice/Selections.h"

#include "game/ScreenParts.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <tuple>

namespace tovrin::game {

namespace {

constexpr const char* kScreen = "Selections";

} // namespace

void Selections::registerType(BehaviourRegistry& registry)
{
    registry.define<Selections>("Selections")
        .needs(&Selections::m_engine, &Selections::m_log)

        .ref("playGame", &Selections::m_playGame)
        .handler("pushSelsctButton", &Selections::pushSelsctButton)
        .handler("closePopUp", &Selections::closePopUp);
}

// Runs the lookups and adds the arrow listeners once; later activations reuse the stored pointers
// and lists. Children added to the containers afterwards are therefore not seen.
void Selections::onFirstStart()
{
    Log* log = m_log;
    auto find = [&](SceneObject* parent, const char* name) {
        return ScreenParts::child(parent, name, log, kScreen);
    };
    // A missing container gives an empty list, which later brings the page count down to 0.
    auto children = [&](SceneObject* parent) {
        return parent ? scene()->GetChildren(*parent) : std::vector<SceneObject*> {};
    };

    // The order matters from here on: each parent must be found before the lines that search below
    // it.
    m_HenSelections = find(&object(), "HenSelections");
    m_SetumeiText = find(m_HenSelections, "SetumeiText");
    m_TitleTexts = find(m_HenSelections, "TitleTexts");
    m_TitleTextsList = children(m_TitleTexts);
    m_KakeruText = find(m_HenSelections, "KakeruText");
    m_LeftChara = find(m_HenSelections, "LeftChara");
    m_LeftCahraNameText = find(m_LeftChara, "CahraNameText");
    m_LeftCahraNameTextList = children(m_LeftCahraNameText);
    m_LeftCharaImg = find(m_LeftChara, "CharaImg");
    m_LeftCharaImgList = children(m_LeftCharaImg);
    m_RightChara = find(m_HenSelections, "RightChara");
    m_RightCahraNameText = find(m_RightChara, "CahraNameText");
    m_RightCahraNameTextList = children(m_RightCahraNameText);
    m_RightCharaImg = find(m_RightChara, "CharaImg");
    m_RightCharaImgList = children(m_RightCharaImg);
    m_LeftButton = find(m_HenSelections, "LeftButton");
    m_RightButton = find(m_HenSelections, "RightButton");
    m_SelectButton = find(m_HenSelections, "SelectButton");
    m_SelectButtonText = find(m_SelectButton, "Text");
    m_LeftSelectButton = find(m_HenSelections, "LeftSelectButton");
    m_LeftSelectButtonText = find(m_LeftSelectButton, "Text");
    m_RightSelectButton = find(m_HenSelections, "RightSelectButton");
    m_RightSelectButtonText = find(m_RightSelectButton, "Text");
    m_PopUp = find(&object(), "PopUp");
    m_PopUpText = find(m_PopUp, "Text");
    m_OkButton = find(m_PopUp, "OkButton");
    m_NoButton = find(m_PopUp, "NoButton");
    m_NoButtonText = find(m_NoButton, "Text");

    // Page n shows entry n of every list, so only the pages that every list
    // has an entry for can be shown.
    m_pageCount = static_cast<std::int32_t>(m_TitleTextsList.size());
    const std::pair<SceneObject*, const std::vector<SceneObject*>*> lists[] = {
        { m_LeftCahraNameText, &m_LeftCahraNameTextList },
        { m_LeftCharaImg, &m_LeftCharaImgList },
        { m_RightCahraNameText, &m_RightCahraNameTextList },
        { m_RightCharaImg, &m_RightCharaImgList },
    };
    // Each list is compared with the number of titles and not with the count reached so far, so
    // every list that is too short gets its own message. With 5 titles and lists of 5, 4, 3 and 5
    // entries, two messages are logged and 3 pages remain.
    for (auto& [container, list] : lists) {
        auto count = static_cast<std::int32_t>(list->size());
        if (container && count < static_cast<std::int32_t>(m_TitleTextsList.size()) && log)
            log->error(std::string(kScreen) + ": " + container->path() + " has " + std::to_string(count)
                + " entries for " + std::to_string(m_TitleTextsList.size()) + " part titles; only "
                + std::to_string(count) + " pages can be shown");
        // Also applies when the container is missing: its empty list counts as 0, so no page can
        // be shown.
        m_pageCount = std::min(m_pageCount, count);
    }
    if (m_pageCount == 0 && log)
        log->error(std::string(kScreen) + ": no pages to show (" + object().path()
            + "/HenSelections/TitleTexts and the name and picture containers need one child per part)");

    // Both arrows hide the current page while m_selectedNum still stands for it, then move by one.
    // A step past either end would be brought back by nearestPage() in show(), though ShowButton()
    // already hides the arrow there.
    if (auto* b = ScreenParts::button(m_LeftButton))
        b->onClick.AddListener([this] {
            AllActiveFalse();
            m_selectedNum -= 1;
            show(m_selectedNum);
        });
    if (auto* b = ScreenParts::button(m_RightButton))
        b->onClick.AddListener([this] {
            AllActiveFalse();
            m_selectedNum += 1;
            show(m_selectedNum);
        });

    // Set only now, because prepareDisplay() needs the lists and the page count. An activation
    // before this point prepared nothing, so the first display is made here.
    m_ready = true;
    prepareDisplay();
}

void Selections::onActivate()
{
    if (!m_ready)
        return; // the first start prepares the first display
    // Tells the onOpen() that follows that this activation has already prepared the display, so
    // the work is not done twice.
    m_activatedSinceOpen = true;
    prepareDisplay();
}

void Selections::onDeactivate()
{
    m_activatedSinceOpen = false;
}

void Selections::onOpen()
{
    // Open() on a screen whose close is still fading out cancels the close but
    // activates nothing, so the activation hook did not run: the story player
    // hands straight back here when a part choice leaves "selectCharaFlag" set.
    if (m_ready && !m_activatedSinceOpen)
        prepareDisplay();
    // The mark covers one opening only. If it stayed set, an Open() during the next closing fade
    // would take the display for prepared and keep the old page.
    m_activatedSinceOpen = false;
}

// Starts a display from the current parameters. The flags are copied into members here, so a
// choice that clears "selectHenFlag" or "selectCharaFlag" does not change the mode of the page
// still on screen; the new values count from the next call.
void Selections::prepareDisplay()
{
    auto& params = m_engine->params();
    m_fromFooter = false;
    // The last page index, not a count: 5 pages give 4, one page gives 0 and no pages give -1.
    m_selectLength = m_pageCount - 1;
    AllActiveFalse();
    m_selectHenFlag = params.GetBool("selectHenFlag");
    m_selectCharaFlag = params.GetBool("selectCharaFlag");
    if (!m_selectHenFlag && !m_selectCharaFlag)
        m_fromFooter = true;
    m_selectedNum = 0;
    // Only the character choice starts at the page of the part chosen earlier; the other modes
    // start at page 0. With both flags set, the start page still comes from "selectHen", but the
    // buttons and texts are those of the part choice, because the flag for it is tested first
    // there.
    if (m_selectCharaFlag)
        m_selectedNum = nearestPage(params.GetInt("selectHen"), "selectHen");
    show(m_selectedNum);
}

// With 5 pages, 7 becomes 4 and -1 becomes 0. Without pages the value is returned unchanged, since
// the range 0 to -1 is not valid for std::clamp. A page corrected in prepareDisplay() passes the
// second call in show() without another message.
std::int32_t Selections::nearestPage(std::int32_t page, const char* what)
{
    if (m_pageCount == 0 || (page >= 0 && page <= m_selectLength))
        return page;
    std::int32_t nearest = std::clamp(page, 0, m_selectLength);
    m_log->error(std::string(kScreen) + ": " + what + " " + std::to_string(page) + " is not a page (0 to "
        + std::to_string(m_selectLength) + "); page " + std::to_string(nearest) + " is shown");
    return nearest;
}

void Selections::itemActiveFalse(SceneObject* item)
{
    ScreenParts::setActive(item, false);
}

void Selections::itemListActiveFalse(const std::vector<SceneObject*>& itemList)
{
    for (auto* item : itemList)
        itemActiveFalse(item);
}

// The entries are hidden one by one as well as their containers: show() switches the containers on
// again, and an entry left active would then appear together with the one for the new page.
void Selections::AllActiveFalse()
{
    itemActiveFalse(m_SetumeiText);
    itemActiveFalse(m_TitleTexts);
    itemListActiveFalse(m_TitleTextsList);
    itemActiveFalse(m_KakeruText);
    itemActiveFalse(m_LeftChara);
    itemActiveFalse(m_LeftCahraNameText);
    itemListActiveFalse(m_LeftCahraNameTextList);
    itemActiveFalse(m_LeftCharaImg);
    itemListActiveFalse(m_LeftCharaImgList);
    itemActiveFalse(m_RightChara);
    itemActiveFalse(m_RightCahraNameText);
    itemListActiveFalse(m_RightCahraNameTextList);
    itemActiveFalse(m_RightCharaImg);
    itemListActiveFalse(m_RightCharaImgList);
    itemActiveFalse(m_LeftButton);
    itemActiveFalse(m_RightButton);
    itemActiveFalse(m_SelectButton);
    itemActiveFalse(m_LeftSelectButton);
    itemActiveFalse(m_RightSelectButton);
    closePopUp();
}

void Selections::show(std::int32_t selected)
{
    // A new page means that no choice has been confirmed yet. A value left over from the last
    // choice would let StartStory() pass its wait without a new one.
    m_isStartStory = false;
    if (m_selectHenFlag)
        ScreenParts::setText(m_SetumeiText,
            "共通ルート選択\n物語を進めるとこの二人のどちらかを\n選択するイベントが発生します。");
    else if (m_selectCharaFlag)
        ScreenParts::setText(m_SetumeiText, "個別ルート選択\n物語を進めるお相手を\n選択してください。");
    else
        ScreenParts::setText(
            m_SetumeiText, "神様の事を知ることができます。\nここから共通ルートを\n開始することもできます。");
    ScreenParts::setActive(m_SetumeiText, true);
    if (m_pageCount == 0)
        return; // logged at the first start; only the explanation can be shown

    m_selectedNum = nearestPage(selected, "page");
    // Needs the corrected m_selectedNum from the line before. The index then fits every list,
    // because m_pageCount is the size of the shortest one.
    auto entry
        = [this](const std::vector<SceneObject*>& list) { return list[static_cast<size_t>(m_selectedNum)]; };
    ScreenParts::setActive(m_TitleTexts, true);
    ScreenParts::setActive(entry(m_TitleTextsList), true);
    ScreenParts::setActive(m_KakeruText, true);
    ScreenParts::setActive(m_LeftChara, true);
    ScreenParts::setActive(m_LeftCahraNameText, true);
    ScreenParts::setActive(entry(m_LeftCahraNameTextList), true);
    ScreenParts::setActive(m_LeftCharaImg, true);
    ScreenParts::setActive(entry(m_LeftCharaImgList), true);
    ScreenParts::setActive(m_RightChara, true);
    ScreenParts::setActive(m_RightCahraNameText, true);
    ScreenParts::setActive(entry(m_RightCahraNameTextList), true);
    ScreenParts::setActive(m_RightCharaImg, true);
    ScreenParts::setActive(entry(m_RightCharaImgList), true);
    showSelsctButton();
}

// Sets up the same buttons differently for each mode. Part and browse mode use the select button,
// the arrows and two buttons that open texts about the gods; in character mode those two buttons
// choose a god and the other controls stay hidden.
void Selections::showSelsctButton()
{
    auto& params = m_engine->params();
    const std::int32_t n = m_selectedNum;
    if (m_selectHenFlag || m_fromFooter) {
        const bool unlocked = params.GetBool(StoryKey::partField(n, "Kaihou"));
        const bool chosen = params.GetBool(StoryKey::partField(n, "SentakuSumi"));
        ScreenParts::setActive(m_SelectButton, true);
        // Runs for every page shown, always on the same button, so the handler is replaced and not
        // added.
        ScreenParts::rewire(m_SelectButton, [this] { pushSelsctButton(); });
        // A part that is already chosen can be selected again and only gets another label; a
        // locked part cannot be tapped.
        if (unlocked) {
            ScreenParts::setInteractable(m_SelectButton, true);
            ScreenParts::setText(
                m_SelectButtonText, chosen ? "選択中の物語を\nはじめから\nやり直す" : "彼らの物語へ進む");
        } else {
            ScreenParts::setInteractable(m_SelectButton, false);
            ScreenParts::setText(m_SelectButtonText, "未開放");
        }
        // Called only in this branch, so character mode has no arrows and the player stays on the
        // page of the chosen part.
        ShowButton();
        for (auto [button, label, idField] :
            { std::tuple { m_LeftSelectButton, m_LeftSelectButtonText, "CharaIdLeft" },
                std::tuple { m_RightSelectButton, m_RightSelectButtonText, "CharaIdRight" } }) {
            ScreenParts::setActive(button, true);
            ScreenParts::setInteractable(button, true);
            // The id is read for the page being shown and kept in the handler, while the text
            // itself is fetched at the tap. These buttons work on locked parts too.
            const std::int32_t id = params.GetInt(StoryKey::partField(n, idField));
            ScreenParts::rewire(button, [this, id] {
                ShowPopUpForAbout(m_engine->params().GetString(StoryKey::charaField(id, "AboutChara")));
            });
            ScreenParts::setText(label, "この神について");
        }
        return;
    }
    if (!m_selectCharaFlag)
        return;
    setUpGodButton(m_LeftSelectButton, m_LeftSelectButtonText, "CharaIdLeft");
    setUpGodButton(m_RightSelectButton, m_RightSelectButtonText, "CharaIdRight");
}

// Decides by the god's own "Kaihou" field, not by the part's, so one god of a pair can be open
// while the other is not. Tapping writes nothing yet: PushCharaOKButton() runs only when OK is
// tapped in the pop-up.
void Selections::setUpGodButton(SceneObject* button, SceneObject* label, const char* idField)
{
    auto& params = m_engine->params();
    ScreenParts::setActive(button, true);
    const std::int32_t id = params.GetInt(StoryKey::partField(m_selectedNum, idField));
    if (params.GetBool(StoryKey::charaField(id, "Kaihou"))) {
        ScreenParts::setInteractable(button, true);
        ScreenParts::rewire(button, [this, id] {
            ShowPopUp(m_engine->params().GetString(StoryKey::charaField(id, "AboutChara")),
                [this, id] { PushCharaOKButton(id); });
        });
        ScreenParts::setText(label, "この神を選択");
    } else {
        ScreenParts::setInteractable(button, false);
        ScreenParts::setText(label, "ごめんね\n実装を待ってね");
    }
}

// With 5 pages m_selectLength is 4: page 0 shows only the right arrow, page 2 shows both and page
// 4 only the left. A single page shows none.
void Selections::ShowButton()
{
    itemActiveFalse(m_LeftButton);
    itemActiveFalse(m_RightButton);
    if (m_selectLength != 0 && m_selectedNum >= 1)
        ScreenParts::setActive(m_LeftButton, true);
    if (m_selectLength != 0 && m_selectLength - m_selectedNum >= 1)
        ScreenParts::setActive(m_RightButton, true);
}

void Selections::ShowPopUp(std::string text, std::function<void()> OkButtonAction)
{
    ScreenParts::setActive(m_PopUp, true);
    ScreenParts::setActive(m_PopUpText, true);
    ScreenParts::setText(m_PopUpText, std::move(text));
    ScreenParts::setActive(m_OkButton, true);
    // Replacing the handler also drops the action of an earlier pop-up, so OK runs only the action
    // passed with the current one.
    ScreenParts::rewire(m_OkButton, [this, action = std::move(OkButtonAction)] {
        // A second tap during the closing fade must not choose again.
        if (isClosing())
            return;
        // Has to set m_isStartStory, as choosePart() and PushCharaOKButton() do; otherwise the
        // routine started next keeps waiting.
        action();
        StartRoutine(StartStory());
    });
    ScreenParts::setActive(m_NoButton, true);
    ScreenParts::setText(m_NoButtonText, "もどる");
    // Replaced rather than added, so the button does not gather one more
    // listener with every pop-up.
    ScreenParts::rewire(m_NoButton, [this] { closePopUp(); });
}

// Uses the same objects as ShowPopUp(), so it hides OK, which could still hold the action of an
// earlier choice, and sets its own label on the remaining button.
void Selections::ShowPopUpForAbout(std::string text)
{
    ScreenParts::setActive(m_PopUp, true);
    ScreenParts::setActive(m_PopUpText, true);
    ScreenParts::setText(m_PopUpText, std::move(text));
    itemActiveFalse(m_OkButton);
    ScreenParts::setActive(m_NoButton, true);
    ScreenParts::setText(m_NoButtonText, "ふ～ん");
    ScreenParts::rewire(m_NoButton, [this] { closePopUp(); });
}

void Selections::closePopUp()
{
    itemActiveFalse(m_PopUp);
    itemActiveFalse(m_PopUpText);
    itemActiveFalse(m_OkButton);
    itemActiveFalse(m_NoButton);
}

// Only opens the confirmation. No parameter is written until OK is tapped, so going back leaves
// the route as it was.
void Selections::pushSelsctButton()
{
    // The part is fixed when the pop-up opens: OK chooses the part it names.
    const std::int32_t n = m_selectedNum;
    ShowPopUp(m_engine->params().GetString(StoryKey::partField(n, "AboutHen")), [this, n] { choosePart(n); });
}

void Selections::choosePart(std::int32_t n)
{
    auto& params = m_engine->params();
    // God ids start at 1 in CharaSelectOff(), so 0 stands for no god while the common route runs.
    params.SetParam("chara_id", 0);
    params.SetParam("last_story_ld", params.GetInt(StoryKey::partField(n, "StoryId")));
    params.SetParam("chapter_id", 0);
    params.SetParam("selectHenFlag", false);
    // All marks are cleared before the new one is set. In the opposite order the mark of part n
    // would be wiped as well whenever n is below HenCount.
    HenSelectOff();
    params.SetParam(StoryKey::partField(n, "SentakuSumi"), true);
    // prepareDisplay() reads this later to open the character choice on the page of this part.
    params.SetParam("selectHen", n);
    params.SetParam("last_love_guage", 0);
    params.SetParam("love_guage", 0);
    m_isStartStory = true;
}

// Parts are counted from 0, so a HenCount of 5 clears parts 0 to 4. A count of 0 clears nothing.
void Selections::HenSelectOff()
{
    auto& params = m_engine->params();
    const std::int32_t count = params.GetInt("HenCount");
    for (std::int32_t i = 0; i < count; ++i)
        params.SetParam(StoryKey::partField(i, "SentakuSumi"), false);
}

// Unlike choosePart(), this leaves "selectHen" and both "love_guage" values alone, so they carry
// over from the common route into the god's own.
void Selections::PushCharaOKButton(std::int32_t chara_id)
{
    auto& params = m_engine->params();
    params.SetParam("chara_id", chara_id);
    params.SetParam("last_story_ld", 0);
    params.SetParam("chapter_id", 0);
    params.SetParam("selectCharaFlag", false);
    // As with the parts, clearing must come before the new mark is set, or the chosen god would
    // lose it again.
    CharaSelectOff();
    params.SetParam(StoryKey::charaField(chara_id, "SentakuSumi"), true);
    m_isStartStory = true;
}

// Gods are counted from 1, unlike parts, so the loop includes the count itself: a CharaCount of 10
// clears gods 1 to 10.
void Selections::CharaSelectOff()
{
    auto& params = m_engine->params();
    const std::int32_t count = params.GetInt("CharaCount");
    for (std::int32_t i = 1; i <= count; ++i)
        params.SetParam(StoryKey::charaField(i, "SentakuSumi"), false);
}

Routine Selections::StartStory()
{
    // The flag is tested before the first wait. Both OK actions set it before the routine is
    // started, so after a confirmed choice the loop ends without waiting a frame.
    while (!m_isStartStory)
        co_await NextFrame {};
    // Closing first lets the story player open this screen again at once (a
    // part choice that leaves "selectCharaFlag" set): its Open() then cancels
    // the close instead of being undone by it.
    Close();
    if (!m_playGame)
        m_log->error(std::string(kScreen) + ": no story player object (reference playGame)");
    ScreenParts::setActive(m_playGame, true);
}

} // namespace tovrin::game
