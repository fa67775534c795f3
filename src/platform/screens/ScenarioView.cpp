/*
 * Mirrors the scenario engine's state into scene objects. onCreate() finds the children, wires the
 * buttons and hooks the engine's running signal, which switches the view's object on and off.
 * refresh() runs on activation and on each frame, compares the engine's state with what is shown
 * and updates what differs. Taps and choices go to the engine unless the backlog is open, and
 * their effect comes back through refresh(). The backlog's entries are instead built from the
 * engine's pages when it is opened.
 */
#include "platform/screens/ScenarioView.h"

#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

namespace {

// The text of a button: a Text on the button itself or on its child "Text".
Text* buttonText(SceneObject& button)
{
    if (auto* text = button.component<Text>())
        return text;
    if (auto* child = button.Find("Text"))
        return child->component<Text>();
    return nullptr;
}

// A missing object, or one without a Button, is passed over: an incomplete scene loses that action
// and the rest still works.
void bind(SceneObject* object, std::function<void()> action)
{
    if (!object)
        return;
    if (auto* button = object->component<Button>())
        button->onClick.AddListener(std::move(action));
}

} // namespace

ScenarioView::~ScenarioView()
{
    // The engine outlives the scene; it must not call into a destroyed view.
    // (None was handed over when the scene failed to load for want of one.)
    if (m_engine)
        m_engine->setRunningChanged({});
}

void ScenarioView::registerType(BehaviourRegistry& registry)
{
    registry.define<ScenarioView>("ScenarioView")
        .needs(&ScenarioView::m_engine, &ScenarioView::m_log)

        .field("speakerColors", &ScenarioView::m_speakerColors)
        .handler("tapScreen", &ScenarioView::tapScreen)
        .handler("choose", &ScenarioView::choose)
        .handler("openBacklog", &ScenarioView::openBacklog)
        .handler("closeBacklog", &ScenarioView::closeBacklog);
}

// Walks the path one name at a time: "MessageWindow/Text" finds "MessageWindow" under this object,
// then "Text" under that. If any step fails, the whole path goes into m_missing, which onCreate()
// reports in a single message.
SceneObject* ScenarioView::findChild(std::string_view path)
{
    SceneObject* object = &this->object();
    std::size_t start = 0;
    while (object && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part
            = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        object = object->Find(part);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    if (!object)
        m_missing.emplace_back(path);
    return object;
}

void ScenarioView::onCreate()
{
    // The engine is handed over at creation (registerType needs it); a view
    // made outside a scene file has none and stays empty.
    if (!m_engine)
        return;
    Log* log = m_log;

    m_background = findChild("Background");
    m_backgroundImage = m_background ? m_background->component<Image>() : nullptr;
    const char* charaNames[3] = { "CharaLeft", "CharaCenter", "CharaRight" };
    for (int i = 0; i < 3; i++) {
        m_chara[i] = findChild(charaNames[i]);
        m_charaImage[i] = m_chara[i] ? m_chara[i]->component<Image>() : nullptr;
        // Looked up with Find() and not findChild(), so a character without a face object is not
        // reported as lacking. The page-end mark below is treated the same way.
        m_face[i] = m_chara[i] ? m_chara[i]->Find("Face") : nullptr;
        m_faceImage[i] = m_face[i] ? m_face[i]->component<Image>() : nullptr;
    }
    m_messageWindow = findChild("MessageWindow");
    m_nameObject = findChild("MessageWindow/Name");
    m_name = m_nameObject ? m_nameObject->component<Text>() : nullptr;
    // The scene's own colour is kept before refresh() recolours the name; it serves speakers who
    // have no entry in m_speakerColors.
    if (m_name)
        m_nameColor = m_name->color();
    m_pageEnd = m_messageWindow ? m_messageWindow->Find("PageEnd") : nullptr;
    if (SceneObject* text = findChild("MessageWindow/Text"))
        m_text = text->component<Text>();
    m_choices = findChild("Choices");
    if (m_choices) {
        // Names must run from Choice0 without a gap: if Choice1 is absent, Choice2 is not looked
        // for.
        for (std::size_t i = 0;; i++) {
            SceneObject* button = m_choices->Find("Choice" + std::to_string(i));
            if (!button)
                break;
            m_choiceButtons.push_back(button);
            bind(button, [this, i] { choose(static_cast<int>(i)); });
        }
        // One button is the minimum, since ensureChoiceButtons() copies the first one to make
        // more.
        if (m_choiceButtons.empty())
            m_missing.emplace_back("Choices/Choice0");
    }
    m_backlog = findChild("Backlog");
    if (m_backlog) {
        // The scroll view may sit on the backlog object itself or on its child "List"; the first
        // takes precedence.
        m_backlogScroll = m_backlog->component<ScrollView>();
        if (SceneObject* list = m_backlog->Find("List"); !m_backlogScroll && list)
            m_backlogScroll = list->component<ScrollView>();
        // The entry template is reached through the scroll view's content, so a non-null
        // m_backlogEntry implies that both exist. fillBacklog() relies on this when it
        // dereferences them.
        if (m_backlogScroll && m_backlogScroll->content())
            m_backlogEntry = m_backlogScroll->content()->Find("Entry");
        if (SceneObject* name = m_backlogEntry ? m_backlogEntry->Find("Name") : nullptr)
            if (auto* text = name->component<Text>())
                m_backlogNameColor = text->color();
        if (!m_backlogEntry)
            m_missing.emplace_back("Backlog (a scroll view whose content holds Entry)");
        bind(m_backlog->Find("CloseButton"), [this] { closeBacklog(); });
    }
    bind(findChild("TapArea"), [this] { tapScreen(); });
    bind(findChild("BacklogButton"), [this] { openBacklog(); });

    if (log && !m_missing.empty()) {
        std::string names;
        for (const auto& name : m_missing)
            names += (names.empty() ? "" : ", ") + name;
        log->error("ScenarioView: " + object().path() + " lacks " + names);
    }

    // The callback holds this view's pointer until the destructor replaces it. The line after it
    // sets the starting state, for a scenario that is already running or has ended when the view
    // is created.
    m_engine->setRunningChanged([this](bool running) { object().SetActive(running); });
    object().SetActive(!m_engine->IsScenarioEnded());
}

void ScenarioView::onActivate()
{
    // Each activation starts with the backlog closed, and the refresh fills the view at once
    // instead of on the next frame.
    if (m_backlog)
        m_backlog->SetActive(false);
    refresh();
}

void ScenarioView::onFrame()
{
    refresh();
}

void ScenarioView::onDeactivate()
{
    // backlogOpen() reads the backlog's own flag, which switching off the parent does not clear;
    // left set, it would keep blocking taps.
    if (m_backlog)
        m_backlog->SetActive(false);
}

void ScenarioView::tapScreen()
{
    // A tap while the log is being read must not turn the page behind it.
    if (!backlogOpen())
        m_engine->tap();
}

// n counts from 0, in the order of the engine's options.
void ScenarioView::choose(int n)
{
    if (!backlogOpen())
        m_engine->choose(n);
}

bool ScenarioView::backlogOpen() const
{
    return m_backlog && m_backlog->activeSelf();
}

void ScenarioView::openBacklog()
{
    if (!m_backlog)
        return;
    // Entries are built only here, so pages added while the backlog is open appear at the next
    // call.
    fillBacklog();
    m_backlog->SetActive(true);
    if (m_backlogScroll)
        m_backlogScroll->setOffset(m_backlogScroll->maxOffset()); // the latest page first
}

void ScenarioView::closeBacklog()
{
    if (m_backlog)
        m_backlog->SetActive(false);
}

void ScenarioView::fillBacklog()
{
    if (!m_engine || !m_backlogEntry || !scene())
        return;
    for (SceneObject* entry : m_backlogEntries) {
        // Hidden first, so the old entry is out of sight whenever Destroy() actually removes it.
        entry->SetActive(false);
        scene()->Destroy(*entry);
    }
    m_backlogEntries.clear();
    SceneObject& content = *m_backlogScroll->content();
    // Entries as tall as their texts, one under another from the template's
    // top, with the template's gap to its content's top between them.
    const float top = m_backlogEntry->localPosition().y + m_backlogEntry->size().y / 2;
    // Positions are centres with y pointing up. With content 400 high and a template 100 high at y
    // = 130, its top edge is 130 + 50 = 180 and the gap is 200 - 180 = 20. A template reaching
    // above the content gives a gap of 0.
    const float gap = std::max(0.0f, content.size().y / 2 - top);
    const float x = m_backlogEntry->localPosition().x;
    SceneObject* nameTemplate = m_backlogEntry->Find("Name");
    SceneObject* textTemplate = m_backlogEntry->Find("Text");
    Text* textStyle = textTemplate ? textTemplate->component<Text>() : nullptr;
    const float nameHeight = nameTemplate ? nameTemplate->size().y : 0;
    const float textWidth = textTemplate ? textTemplate->size().x : m_backlogEntry->size().x;
    // The window's font: wide characters one em, the others half; lines 1.4 em.
    TextMetrics metrics;
    metrics.advance = [](char32_t c, float size) { return TextLayout::isWide(c) ? size : size / 2; };
    metrics.lineHeight = [](float size) { return size * 1.4f; };
    metrics.ascent = [](float size) { return size; };
    const float padding = 18;
    // Top edge of the next entry; it moves down as entries are added.
    float y = top;
    const auto& pages = m_engine->backlog();
    for (std::size_t i = 0; i < pages.size(); i++) {
        SceneObject& entry = scene()->Instantiate(*m_backlogEntry, content);
        const bool named = !pages[i].speaker.empty();
        float textHeight = 0;
        // Only the height of the wrapped lines is wanted, so the box is given a height no text
        // will reach. Without a text style the height stays 0.
        if (textStyle) {
            auto runs = Text::parseMarkup(pages[i].text, textStyle->fontSize(), textStyle->color());
            textHeight = TextLayout::layout(
                runs, { textWidth, 1e6f }, HorizontalAlign::Left, VerticalAlign::Top, metrics)
                             .height;
        }
        // With a name 30 high and two lines of size 20 (2 * 28 = 56), the entry is 36 + 30 + 56 =
        // 122 high. A page without a speaker leaves out the name's share.
        const float height = padding * 2 + (named ? nameHeight : 0) + textHeight;
        entry.setSize({ m_backlogEntry->size().x, height });
        entry.setLocalPosition({ x, y - height / 2 });
        // Children are placed from the entry's centre. For the 122-high entry the top is 61, the
        // name's centre 61 - 18 - 15 = 28 and the text's centre 61 - 18 - 30 - 28 = -15, which
        // leaves 18 below the text.
        const float entryTop = height / 2;
        if (SceneObject* card = entry.Find("Card")) {
            // The card keeps its width and is stretched to cover the entry's full height.
            card->setSize({ card->size().x, height });
            card->setLocalPosition({ card->localPosition().x, 0 });
        }
        if (SceneObject* name = entry.Find("Name")) {
            name->SetActive(named);
            name->setLocalPosition({ name->localPosition().x, entryTop - padding - nameHeight / 2 });
            if (auto* text = name->component<Text>()) {
                text->setText(pages[i].speaker);
                text->setColor(speakerColor(pages[i].speaker, m_backlogNameColor));
            }
        }
        if (SceneObject* text = entry.Find("Text")) {
            text->setSize({ text->size().x, textHeight });
            text->setLocalPosition(
                { text->localPosition().x, entryTop - padding - (named ? nameHeight : 0) - textHeight / 2 });
            if (auto* component = text->component<Text>())
                component->setText(pages[i].text);
        }
        // Switched on explicitly, so the entry shows whatever the template's own active state is.
        entry.SetActive(true);
        m_backlogEntries.push_back(&entry);
        // In the example above the next top edge lies 122 + 20 = 142 lower.
        y -= height + gap;
    }
}

// Entries have the form name=colour and are split at the last "=", so a name may itself contain
// one. The first entry with this name and a readable colour decides; one whose colour does not
// parse is passed over, and the search goes on.
Color ScenarioView::speakerColor(const std::string& speaker, Color otherwise) const
{
    for (const auto& entry : m_speakerColors) {
        auto eq = entry.rfind('=');
        if (eq != std::string::npos && entry.compare(0, eq, speaker) == 0 && eq == speaker.size())
            if (auto color = Color::parse(std::string_view(entry).substr(eq + 1)))
                return *color;
    }
    return otherwise;
}

// An empty picture name means nothing is to be shown and switches the object off. The picture is
// changed before the object is switched on, so the previous one does not appear first. A null
// image still lets the object be shown or hidden.
void ScenarioView::showPicture(SceneObject* object, Image* image, const std::string& picture)
{
    if (!object)
        return;
    if (image && image->picture() != picture)
        image->setPicture(picture);
    if (object->activeSelf() != !picture.empty())
        object->SetActive(!picture.empty());
}

// Adds buttons until there are `count` of them and removes none; refresh() hides the surplus. With
// no button in the scene there is nothing to copy, and the options stay without buttons.
void ScenarioView::ensureChoiceButtons(std::size_t count)
{
    if (!m_choices || m_choiceButtons.empty() || !scene())
        return;
    while (m_choiceButtons.size() < count) {
        std::size_t i = m_choiceButtons.size();
        SceneObject& copy = scene()->Instantiate(*m_choiceButtons.front(), *m_choices);
        copy.setName("Choice" + std::to_string(i));
        // Below the last button, as far as the first two are apart.
        Vec2 last = m_choiceButtons.back()->localPosition();
        // Measured between the last two buttons: at y = 100 and 40 the step is -60, so the third
        // goes to -20. A lone button 50 high also gives -60, from 1.2 times its height.
        float step = m_choiceButtons.size() > 1
            ? last.y - m_choiceButtons[m_choiceButtons.size() - 2]->localPosition().y
            : -m_choiceButtons.front()->size().y * 1.2f;
        copy.setLocalPosition({ last.x, last.y + step });
        // The index is captured by value, so each copy reports its own option.
        bind(&copy, [this, i] { choose(static_cast<int>(i)); });
        m_choiceButtons.push_back(&copy);
    }
}

void ScenarioView::refresh()
{
    if (!m_engine)
        return;
    const ScenarioEngine& engine = *m_engine;

    showPicture(m_background, m_backgroundImage, engine.background());
    const ScenarioPosition places[3]
        = { ScenarioPosition::Left, ScenarioPosition::Center, ScenarioPosition::Right };
    for (int i = 0; i < 3; i++) {
        const std::string& character = engine.character(places[i]);
        showPicture(m_chara[i], m_charaImage[i], character);
        const std::string& face = engine.face(places[i]);
        // A face picture is named after its character: "a" with face "b" gives "a_b". If either is
        // empty the face is hidden, so no face is left without its character.
        showPicture(m_face[i], m_faceImage[i],
            character.empty() || face.empty() ? std::string() : character + "_" + face);
    }

    if (m_messageWindow && m_messageWindow->activeSelf() != engine.pageShown())
        m_messageWindow->SetActive(engine.pageShown());
    if (m_nameObject && m_nameObject->activeSelf() != !engine.speaker().empty())
        m_nameObject->SetActive(!engine.speaker().empty());
    // The colour is looked up only when the name changes, which spares a search through
    // m_speakerColors on each frame.
    if (m_name && m_name->text() != engine.speaker()) {
        m_name->setText(engine.speaker());
        m_name->setColor(speakerColor(engine.speaker(), m_nameColor));
    }
    if (m_pageEnd) {
        // A ▼ once the page has shown whole, blinking once a second (0.6 s on,
        // 0.4 s off) by its alpha, so what reads the screen sees it steadily.
        bool complete = engine.pageShown() && engine.pageComplete() && !engine.choiceShown();
        if (m_pageEnd->activeSelf() != complete)
            m_pageEnd->SetActive(complete);
        if (auto* mark = m_pageEnd->component<Text>(); mark && complete) {
            constexpr double period = 1.0, litFor = 0.6;
            // At 12.2 s the phase is 0.2: the mark is lit and changes in 0.6 - 0.2 = 0.4 s. At
            // 12.7 s it is dark and changes in 1.0 - 0.7 = 0.3 s. kWakeSlack is added to either
            // wait.
            double phase = std::fmod(scene() ? scene()->time() : 0.0, period);
            bool lit = phase < litFor;
            Color c = mark->color();
            // Only the alpha is touched, so the mark keeps the colour given in the scene.
            c.a = lit ? 255 : 0;
            if (mark->color() != c)
                mark->setColor(c);
            // Nothing else moves on a page waiting for a tap: the window sleeps
            // until the mark's next change.
            if (scene())
                scene()->wakeIn((lit ? litFor : period) - phase + kWakeSlack);
        }
    }
    if (m_text) {
        std::string visible = engine.visibleText();
        if (m_text->text() != visible)
            m_text->setText(std::move(visible));
    }

    if (m_choices) {
        const bool shown = engine.choiceShown();
        if (m_choices->activeSelf() != shown)
            m_choices->SetActive(shown);
        // With no choice shown the list is empty, and the loop at the end then switches off every
        // button.
        std::vector<std::string> options = shown ? engine.choiceOptions() : std::vector<std::string> {};
        // Must come before that loop, which walks the buttons and not the options: an option
        // without a button would not be drawn.
        ensureChoiceButtons(options.size());
        // A choice takes taps only a moment after it appeared, so the quick
        // second tap of a page turn does not pick an option; until then its
        // buttons are drawn greyed, and they light up when they are ready.
        if (!shown)
            m_choicesShownAt = -1;
        else if (m_choicesShownAt < 0 || options != m_choiceOptions)
            m_choicesShownAt = scene() ? scene()->time() : 0;
        // Kept for the next refresh: different options restart the wait even when one choice
        // follows another with no frame between them. The start time of -1 stands for no choice on
        // screen.
        m_choiceOptions = options;
        // The small tolerance lets a frame that falls a rounding error short of the limit count as
        // ready. Without a scene there is no clock, and the buttons stay disabled.
        const bool ready
            = shown && scene() && scene()->time() - m_choicesShownAt + 1e-9 >= choiceReadySeconds;
        // Books a frame for the end of the wait; otherwise a sleeping window could leave the
        // buttons greyed until something else woke it.
        if (shown && !ready && scene())
            scene()->wakeIn(choiceReadySeconds - (scene()->time() - m_choicesShownAt) + kWakeSlack);
        for (std::size_t i = 0; i < m_choiceButtons.size(); i++) {
            SceneObject* button = m_choiceButtons[i];
            // Button i belongs to option i; buttons beyond the last option are switched off and
            // kept for a longer choice.
            const bool used = i < options.size();
            if (button->activeSelf() != used)
                button->SetActive(used);
            if (used) {
                if (Text* text = buttonText(*button); text && text->text() != options[i])
                    text->setText(options[i]);
                // Set on each button in use, including fresh copies, so all options become ready
                // in the same frame.
                if (auto* b = button->component<Button>(); b && b->interactable() != ready)
                    b->setInteractable(ready);
            }
        }
    }
}

} // namespace tovrin
