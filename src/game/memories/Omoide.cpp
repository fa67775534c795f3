/*
 * Rebuilds two button lists from the parameter store on demand and charges a ticket before a
 * chapter's replay. onFirstStart looks up the scene objects and wires the tabs; a tab runs
 * setButton, a memory button runs SelectStory, and a chapter button runs readChapter, which passes
 * a label to OmoidePlayGame. Each list holds pointers to the copies made for it, so a rebuild
 * destroys and clears its own list first. The lookups must have run before setButton can mark tabs
 * or make buttons.
 */
#include "game/memories/Omoide.h"

#include "game/memories/OmoidePlayGame.h"
#include "game/state/OmoideJson.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"

#include <functional>
#include <optional>

namespace tovrin::game {

namespace {

const Color kMessageColour { 236, 128, 210, 255 };
// Stays on the message line until the next setButton puts kMessageColour back.
const Color kNoTicketColour { 255, 0, 0, 255 };

} // namespace

// The services asked for here are used below without null checks; the replay reference may be null
// and is tested in readChapter.
void Omoide::registerType(BehaviourRegistry& registry)
{
    registry.define<Omoide>("Omoide")
        .needs(&Omoide::m_engine, &Omoide::m_log, &Omoide::m_audio)

        .ref("omoidePlayGame", &Omoide::m_omoidePlayGame)
        .handler("setButton", &Omoide::setButton);
}

// "12_3" gives "12"; without an underscore find returns npos and substr keeps the whole text.
std::string Omoide::storyPart(const std::string& storyId)
{
    return storyId.substr(0, storyId.find('_'));
}

void Omoide::onFirstStart()
{
    // A null parent is accepted and gives null again, so lookups can be nested without checks in
    // between. A gap high up logs one line for each level below it.
    auto find = [this](SceneObject* parent, const char* name) {
        SceneObject* child = parent ? parent->Find(name) : nullptr;
        if (!child)
            m_log->error(std::string("Omoide: no object ") + name + " in "
                + (parent ? parent->path() : std::string("(missing parent)")));
        return child;
    };
    // Logs only when the object exists but has no text, because find has already reported a
    // missing object.
    auto text = [this](SceneObject* object) {
        Text* t = object ? object->component<Text>() : nullptr;
        if (object && !t)
            m_log->error("Omoide: " + object->path() + " has no text");
        return t;
    };
    m_omoide_Buttons.clear();
    m_chapter_Bunntons.clear();
    m_OmoideList = find(&object(), "OmoideList");
    m_OmoideListText = text(find(m_OmoideList, "Text"));
    m_CharaOmoide = find(m_OmoideList, "CharaOmoide");
    m_storySelect = find(&object(), "StorySelect");
    m_TitleText = text(find(m_storySelect, "TitleText"));
    m_StorySelectButtons = find(m_storySelect, "StorySelectButtons");
    m_omoide_BunntonPrefab_Parent = find(find(find(m_CharaOmoide, "Scroll View"), "Viewport"), "Content");
    m_omoide_BunntonPrefab = find(m_omoide_BunntonPrefab_Parent, "omoide_Bunnton");
    m_chapter_BunntonPrefab = find(m_StorySelectButtons, "Button");
    m_CharaChangeButtons = find(m_OmoideList, "CharaChangeButtons");
    if (m_CharaChangeButtons)
        m_CharaChangeButtonsList = scene()->GetChildren(*m_CharaChangeButtons);

    for (size_t i = 0; i < m_CharaChangeButtonsList.size(); ++i) {
        auto* button = m_CharaChangeButtonsList[i]->component<Button>();
        if (!button) {
            m_log->error("Omoide: the tab " + m_CharaChangeButtonsList[i]->path() + " has no button");
            continue;
        }
        button->setInteractable(true);
        // A tab's position among its siblings is its character id, so the order of the children in
        // the scene matters. A tab without a button is skipped above but still uses up its number.
        int charaId = static_cast<int>(i);
        button->onClick.AddListener([this, charaId] { setButton(charaId); });
    }
    // Fills the list for the first opening, since onActivate returned early while the lookups were
    // still missing.
    setButton(static_cast<int>(CHARA_TYPE::TAKEKYOTUU));
}

void Omoide::onActivate()
{
    // The first activation comes before the first start; from the second on
    // the screen opens on the first tab. The event is invoked directly: that
    // tab may be the selected one, which does not take taps.
    if (!m_OmoideList || m_CharaChangeButtonsList.empty())
        return;
    if (auto* button = m_CharaChangeButtonsList.front()->component<Button>())
        button->onClick.Invoke();
}

void Omoide::setMessage(std::string text)
{
    if (m_OmoideListText)
        m_OmoideListText->setText(std::move(text));
}

// Rebuilds the whole list from the parameter "omoide" at every call, so memories added since the
// last call show up. It ends with at least one button, the locked one if nothing matched, as long
// as the template and its parent were found.
void Omoide::setButton(int charaId)
{
    // The list must be cleared along with the destroyed objects, or the next call would destroy
    // them through stale pointers.
    for (auto* button : m_omoide_Buttons)
        scene()->Destroy(*button);
    m_omoide_Buttons.clear();

    // The selected tab is the one that takes no taps; choosing another tab enables it again.
    for (size_t i = 0; i < m_CharaChangeButtonsList.size(); ++i)
        if (auto* button = m_CharaChangeButtonsList[i]->component<Button>())
            button->setInteractable(static_cast<int>(i) != charaId);

    auto& params = m_engine->params();
    // Undoes the colour that readChapter sets when no ticket is left.
    if (m_OmoideListText)
        m_OmoideListText->setColor(kMessageColour);
    setMessage(params.GetString(StoryKey::charaField(charaId, "CharaName"))
        + "との思い出だよ。\n章を選択すると物語一覧が表示されるよ。\n物語を読むにはチケットを１枚消費します"
          "。");

    // The new list starts at the top of the scrolling area.
    if (auto* scroll = m_CharaOmoide ? m_CharaOmoide->Find("Scroll View") : nullptr)
        if (auto* view = scroll->component<ScrollView>())
            view->setOffset(0);

    std::string text = params.GetString("omoide");
    std::optional<OmoideJson> records;
    if (!text.empty()) {
        auto parsed = OmoideJson::parse(text);
        records = std::move(parsed.document);
        // The parameter is left as it is: the story player only ever adds to it.
        if (!records)
            m_log->error("Omoide: the memory records in \"omoide\" cannot be read (" + parsed.error + ")");
    }
    // An empty parameter and unreadable records end alike for the player: this message and the
    // locked button below.
    if (!records) {
        setMessage("思い出が保存されてないよ。");
    } else {
        // Buttons run downwards from 0: the first three matching records sit at 0, -1.8 and -3.6.
        // Records of other characters take up no space.
        float y = 0;
        for (const auto& record : records->omoides) {
            if (record.characterId != charaId)
                continue;
            SceneObject* memory = createButton(0, y);
            if (!memory)
                break;
            auto* button = memory->component<Button>();
            if (button)
                button->setInteractable(true);
            // Only the part before the underscore names the story, so "3_1" and "3_2" get a button
            // each with the same title and the same chapter list.
            std::string story = storyPart(record.storyId);
            if (auto* caption = memory->Find("Text"); caption && caption->component<Text>())
                caption->component<Text>()->setText(params.GetString(
                    StoryKey::tableField("StoryTitle", StoryKey::of(charaId, story), "title")));
            if (button) {
                // Clearing first leaves this story's handler as the only listener. It captures the
                // id and story by value because the parsed records are gone by the time of a tap.
                button->onClick.RemoveAllListeners();
                button->onClick.AddListener([this, charaId, story] { SelectStory(charaId, story); });
            }
            y -= kButtonStep;
        }
        if (!m_omoide_Buttons.empty())
            return;
    }

    // Reached without readable records and also when none of them belongs to this character; the
    // message differs, the button is the same.
    SceneObject* locked = createButton(0, 0);
    if (!locked)
        return;
    if (auto* button = locked->component<Button>())
        button->setInteractable(false);
    if (auto* caption = locked->Find("Text"); caption && caption->component<Text>())
        caption->component<Text>()->setText("未開放");
}

// Places a copy of the template under the parent and records it in the given list, which the next
// rebuild uses to destroy it. The copy is activated explicitly, so the template itself may be
// inactive. Null means the template or parent was not found, and the list is then unchanged.
SceneObject* Omoide::copy(
    SceneObject* templ, SceneObject* parent, std::vector<SceneObject*>& list, float x, float y)
{
    if (!templ || !parent)
        return nullptr;
    SceneObject& made = scene()->Instantiate(*templ, *parent);
    made.setWorldPosition({ x, y, 0 });
    made.setLocalScale({ 1, 1, 0 });
    made.SetActive(true);
    list.push_back(&made);
    return &made;
}

SceneObject* Omoide::createButton(float x, float y)
{
    return copy(m_omoide_BunntonPrefab, m_omoide_BunntonPrefab_Parent, m_omoide_Buttons, x, y);
}

SceneObject* Omoide::CreateChapterButton(float x, float y)
{
    return copy(m_chapter_BunntonPrefab, m_StorySelectButtons, m_chapter_Bunntons, x, y);
}

// Replaces the chapter buttons of the story opened before. The memory list is left alone, so the
// button whose tap led here survives the call.
void Omoide::SelectStory(int charaId, std::string storyId)
{
    for (auto* button : m_chapter_Bunntons)
        scene()->Destroy(*button);
    m_chapter_Bunntons.clear();
    if (m_storySelect)
        m_storySelect->SetActive(true);

    auto& params = m_engine->params();
    std::string key = StoryKey::of(charaId, storyId);
    if (m_TitleText)
        m_TitleText->setText(params.GetString(StoryKey::charaField(charaId, "CharaName")) + "ルート\n"
            + params.GetString(StoryKey::tableField("StoryTitle", key, "title")));
    // With a count of zero or less the loop below makes no chapters and only the closing button
    // appears.
    std::int32_t count = params.GetInt(StoryKey::tableField("StoryTitle", key, "chapterCount"));

    // Needs a non-null object, which both callers check; a button or caption missing from the copy
    // is passed over.
    auto wire = [](SceneObject* made, std::function<void()> handler, std::string caption) {
        if (auto* button = made->component<Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(std::move(handler));
        }
        if (auto* text = made->Find("Text"); text && text->component<Text>())
            text->component<Text>()->setText(std::move(caption));
    };
    // Chapters are numbered from 1. A count of 3 puts them at 4.96, 3.46 and 1.96, and the closing
    // button follows at 0.46.
    float y = kChapterTop;
    for (int k = 1; k <= count; ++k) {
        SceneObject* chapter = CreateChapterButton(0, y);
        if (!chapter)
            return;
        wire(
            chapter, [this, charaId, storyId, k] { readChapter(charaId, storyId, k); },
            std::to_string(k) + "話");
        y -= kChapterStep;
    }
    if (SceneObject* close = CreateChapterButton(0, y))
        wire(
            close,
            [this, charaId] {
                if (m_storySelect)
                    m_storySelect->SetActive(false);
                // Rebuilding the memory list also restores the normal message and its colour.
                setButton(charaId);
            },
            "閉じる");
}

void Omoide::readChapter(int charaId, std::string storyId, int chapter)
{
    std::string label = StoryKey::chapterLabel(charaId, storyId, chapter);
    // Tested before CheckTicket, because that call already takes the ticket and nothing here gives
    // it back.
    if (!m_omoidePlayGame) {
        m_log->error("Omoide: no memory replay set up in the scene; no ticket taken");
        return;
    }
    if (!CheckTicket()) {
        if (m_storySelect)
            m_storySelect->SetActive(false);
        setMessage("チケットが足りませんでした。\n広告を見るとチケットが手に入りますぞ……！");
        if (m_OmoideListText)
            m_OmoideListText->setColor(kNoTicketColour);
        return;
    }
    // Close first: a replay whose scenario ends at once opens this screen
    // again inside StartPlay, and that opening must stand.
    Close();
    m_omoidePlayGame->StartPlay(label);
}

// Takes a ticket as well as testing for one, so call it once per reading. With 2 login and 5 stock
// tickets only login drops, to 1; with 0 and 5 stock drops to 4; with 0 and 0 nothing changes and
// no sound plays.
bool Omoide::CheckTicket()
{
    auto& params = m_engine->params();
    std::int32_t login = params.GetInt("login_ticket");
    std::int32_t stock = params.GetInt("story_stock");
    if (login >= 1)
        params.SetParam("login_ticket", login - 1);
    else if (stock >= 1)
        params.SetParam("story_stock", stock - 1);
    else
        return false;
    m_audio->playInterface("ticket");
    return true;
}

} // namespace tovrin::game
