/*
 * Runs the story one turn at a time. ReadyGo() hands over to the route selection or starts
 * playStory(), which asks RouteRules::next() for the step, checks for a ticket and arms the start
 * button. The button starts CoTalk(), which plays the scenario and only after its end spends the
 * ticket and stores the new position; storyStop() then closes the player and opens the story end
 * screen. The parameter store carries the position between turns, while m_reading and
 * m_paramsBeforeChapter let a chapter that is broken off be undone.
 */
#include "game/story/PlayGame.h"

#include "game/ScreenParts.h"
#include "game/state/OmoideRecords.h"
#include "game/state/RouteRules.h"
#include "game/state/StoryKey.h"
#include "game/story/StoryEnd.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/scene/View.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"

namespace tovrin::game {

namespace {

constexpr Color currentStoryColor { 238, 135, 180, 255 };
constexpr Color otherStoryColor { 77, 77, 77, 255 };
constexpr Color switchOnColor { 238, 135, 180, 230 };
constexpr Color switchOffColor { 26, 26, 46, 204 };

void showSwitch(Toggle* toggle, bool on)
{
    if (toggle)
        if (auto* image = toggle->object().component<Image>())
            image->setColor(on ? switchOnColor : switchOffColor);
}

} // namespace

void PlayGame::registerType(BehaviourRegistry& registry)
{
    registry.define<PlayGame>("PlayGame")
        .needs(&PlayGame::m_engine, &PlayGame::m_log, &PlayGame::m_audio)

        .ref("storyEnd", &PlayGame::m_storyEnd)
        .ref("storySiren", &PlayGame::m_storySiren)
        .ref("selections", &PlayGame::m_selections)
        .ref("checkSkip", &PlayGame::m_checkSkip)
        .ref("checkAuto", &PlayGame::m_checkAuto)
        .ref("playGame", &PlayGame::m_playGame)
        .handler("OnTapSkip", &PlayGame::OnTapSkip)
        .handler("OnTapAuto", &PlayGame::OnTapAuto);
}

// The object that is shown and hidden as the player: the one set in the scene, or else the object
// this behaviour sits on.
SceneObject& PlayGame::self()
{
    return m_playGame ? *m_playGame : object();
}

void PlayGame::onActivate()
{
    // Before onFirstStart() has looked up the title panel there is no turn to show. It calls
    // ReadyGo() itself, so the first activation does not begin two turns.
    if (m_Started)
        ReadyGo();
}

void PlayGame::onFirstStart()
{
    m_title = self().Find("Title");
    if (m_title) {
        m_header = m_title->Find("Header");
        m_titleButton = m_title->Find("Button");
        m_titleText = m_title->Find("Text");
        m_StoryMap = m_title->Find("StoryMap");
        if (m_StoryMap)
            m_storyTitleTemplate = m_StoryMap->Find("StoryTitleImage");
    }
    if (!m_title || !m_header || !m_titleButton || !m_titleText || !m_StoryMap || !m_storyTitleTemplate)
        m_log->error("PlayGame: the title panel lacks one of Title, Title/Header, Title/Button, Title/Text, "
                     "Title/StoryMap, Title/StoryMap/StoryTitleImage");
    m_TitleTexts.clear();
    // Set before ReadyGo(), which may activate the object and count on onActivate() to come back
    // for the turn.
    m_Started = true;
    ReadyGo();
}

void PlayGame::onDeactivate()
{
    // Whoever hides the player (Close(), or a screen switching its object off
    // directly), it ends as Close() ends it: skip off, no story map left, and a
    // chapter being read counts as not read.
    m_engine->SetSkipMode(false);
    if (m_checkSkip)
        m_checkSkip->setIsOn(false);
    clearStoryMap();
    // CoTalk() clears m_reading when a chapter has been read to its end, so what follows undoes
    // only a chapter that was broken off.
    if (!m_reading)
        return;
    m_reading = false;
    if (!m_engine->IsScenarioEnded())
        m_engine->EndScenario();
    restoreScenarioParams();
}

void PlayGame::ReadyGo()
{
    m_engine->SetSkipMode(false);
    if (m_checkSkip)
        m_checkSkip->setIsOn(false);
    m_engine->SetAutoPage(false);
    if (m_checkAuto)
        m_checkAuto->setIsOn(false);

    // Activating runs the activation hook, which comes back here for the turn.
    if (!self().activeSelf()) {
        self().SetActive(true);
        return;
    }

    auto& params = m_engine->params();
    // An open choice of part or god comes before any chapter; as long as one of the flags is set,
    // no turn is prepared here.
    if (params.GetBool("selectHenFlag") || params.GetBool("selectCharaFlag")) {
        openScreen(m_selections, "route selection");
        self().SetActive(false);
        return;
    }
    StartRoutine(playStory());
}

// Prepares a turn up to the armed start button. It ends early when the route asks for a choice,
// has come to its end, enters an ending that is not yet chosen, or no ticket is left.
Routine PlayGame::playStory()
{
    auto& params = m_engine->params();
    m_charaId = params.GetInt("chara_id");
    m_storyId = params.GetInt("last_story_ld");
    m_chapter = params.GetInt("chapter_id");

    const RouteStep step = RouteRules::next(params, m_charaId, m_storyId, m_chapter);
    if (step.kind == RouteStep::Kind::NextChapter || step.kind == RouteStep::Kind::NextStory) {
        m_storyId = step.story;
        m_chapter = step.chapter;
    } else {
        // The story closes a stretch of the route: a choice of part or god.
        if (step.kind == RouteStep::Kind::PartChoice) {
            // Each branch clears the other flag, so that a part choice and a god choice are not
            // open together.
            params.SetParam("selectCharaFlag", false);
            params.SetParam("selectHenFlag", true);
        } else if (step.kind == RouteStep::Kind::GodChoice) {
            params.SetParam("selectHenFlag", false);
            params.SetParam("selectCharaFlag", true);
        }
        // The unlocks are applied at a route end too. They only ever set Kaihou to true, so
        // passing here again for the same story gives the same result.
        for (std::int32_t part : step.parts.ids)
            params.SetParam(StoryKey::partField(part, "Kaihou"), true);
        for (std::int32_t god : step.gods.ids)
            params.SetParam(StoryKey::charaField(god, "Kaihou"), true);
        for (const auto* list : { &step.parts, &step.gods })
            for (const auto& piece : list->rejected)
                m_log->warning("PlayGame: the unlock list of story " + StoryKey::of(m_charaId, m_storyId)
                    + " names \"" + piece + "\", which is not a number; left out");

        // ReadyGo() now hands over to the route selection. A story that asks
        // for no choice ends its route: going round again would prepare the
        // same end for ever, so the story end screen says so and leads home.
        if (params.GetBool("selectHenFlag") || params.GetBool("selectCharaFlag")) {
            ReadyGo();
        } else {
            Close();
            if (m_storyEnd)
                m_storyEnd->openRouteFinished();
        }
        co_return;
    }

    // Within an ending story its later chapters play on; the ending choice is
    // asked for only when the route enters it from the story before.
    m_lastStory = params.GetBool(StoryKey::storyField(m_charaId, m_storyId, "lastStoryFlag"));
    // Once selectedEndingFlag is set the turn goes on into the ending; storyStop() clears it again
    // after a turn in an ending story.
    if (step.endingChoice && !params.GetBool("selectedEndingFlag")) {
        self().SetActive(false);
        openScreen(m_storySiren, "ending choice");
        co_return;
    }

    m_nextStory_id = StoryKey::chapterLabel(m_charaId, m_storyId, m_chapter);

    // This only checks; the ticket is spent in CoTalk() after the chapter. Without one the story
    // end screen opens, but storyEndFlag is not set on this path.
    if (!issetTicket()) {
        storyStop();
        co_return;
    }

    // The panel stays hidden while its texts and map are filled in, and the button stays hidden
    // for a second longer.
    ScreenParts::setActive(m_title, false);
    ScreenParts::setActive(m_header, false);
    ScreenParts::setActive(m_titleText, false);
    ScreenParts::setActive(m_titleButton, false);

    const std::int32_t part = params.GetInt(StoryKey::charaField(m_charaId, "StoryPart"));
    ScreenParts::setText(m_header,
        params.GetString(StoryKey::partField(part, "HenName")) + "\n"
            + params.GetString(StoryKey::charaField(m_charaId, "CharaName")) + "\nルート");

    clearStoryMap();
    const std::int32_t entries = params.GetInt(StoryKey::partField(part, "StoryCount"));
    if (m_StoryMap && m_storyTitleTemplate) {
        // The map counts stories from 0, and i is compared with m_storyId directly. Entries stand
        // half a unit apart from the top: story 0 at height 3, story 1 at 2.5, story 4 at 1. A
        // StoryCount of 0 gives an empty map.
        for (std::int32_t i = 0; i < entries; ++i) {
            SceneObject& entry = scene()->Instantiate(*m_storyTitleTemplate, *m_StoryMap);
            entry.setWorldPosition({ 0, 3 - 0.5f * static_cast<float>(i), 0 });
            entry.setLocalScale({ 1, 1, 0 });
            entry.SetActive(true);
            m_TitleTexts.push_back(&entry);
            ScreenParts::setText(
                entry.Find("Text"), params.GetString(StoryKey::storyField(m_charaId, i, "title")));
            if (auto* image = entry.component<Image>())
                image->setColor(i == m_storyId ? currentStoryColor : otherStoryColor);
        }
    }

    const std::int32_t chapters = params.GetInt(StoryKey::storyField(m_charaId, m_storyId, "chapterCount"));
    ScreenParts::setText(
        m_titleText, "第 " + std::to_string(m_chapter) + " 話(全" + std::to_string(chapters) + "話)");

    ScreenParts::setActive(m_title, true);
    ScreenParts::setActive(m_header, true);
    ScreenParts::setActive(m_titleText, true);

    co_await Seconds { 1.0 };

    ScreenParts::setActive(m_titleButton, true);
    if (auto* button = m_titleButton ? m_titleButton->component<Button>() : nullptr) {
        // The button outlives the turn. Without this, one tap would also run the listeners of
        // earlier turns and start their chapters.
        button->onClick.RemoveAllListeners();
        // The label is copied into the listener, so it stays the one of this turn even if
        // m_nextStory_id changes. CoTalk() takes the story and chapter numbers from the members.
        button->onClick.AddListener([this, label = m_nextStory_id] {
            ScreenParts::setActive(m_title, false);
            StartRoutine(CoTalk(label));
        });
    }
}

// The label is taken by value because the routine is suspended while the chapter plays; a
// reference could outlast the caller's string.
Routine PlayGame::CoTalk(std::string scenarioLabel)
{
    // The values have to be saved before the scenario starts, since its Set statements change
    // them.
    rememberScenarioParams();
    m_reading = true;
    m_engine->StartScenario(scenarioLabel);
    while (!m_engine->IsScenarioEnded())
        co_await NextFrame {};
    // Both are reset before storyStop(): its Close() hides the player, and onDeactivate() would
    // otherwise take the chapter for a broken-off one and put the old values back.
    m_reading = false;
    m_paramsBeforeChapter.clear();

    auto& params = m_engine->params();
    // A login ticket first. The stock was checked before the chapter; a count
    // that reached 0 meanwhile is not taken below it.
    bool spent = true;
    // With 2 login tickets and a stock of 3, this leaves 1 and 3; with 0 and 3 it leaves 0 and 2.
    // With neither, nothing is spent and no sound is played.
    if (std::int32_t tickets = params.GetInt("login_ticket"); tickets >= 1)
        params.SetParam("login_ticket", tickets - 1);
    else if (std::int32_t stock = params.GetInt("story_stock"); stock >= 1)
        params.SetParam("story_stock", stock - 1);
    else
        spent = false;
    if (spent)
        m_audio->playInterface("ticket");

    // The position moves on only here, so a chapter that was broken off is prepared again at the
    // next turn. It also has to be written before checkOmoide(), which reads the story from the
    // store.
    params.SetParam("last_story_ld", m_storyId);
    params.SetParam("chapter_id", m_chapter);

    // Only the last chapter makes a memory record: with a chapterCount of 3, chapter 3 or above
    // gets here and chapter 2 does not.
    if (m_chapter >= params.GetInt(StoryKey::storyField(m_charaId, m_storyId, "chapterCount")))
        checkOmoide(scenarioLabel);

    params.SetParam("storyEndFlag", true);
    storyStop();
}

void PlayGame::storyStop()
{
    // The choice of an ending holds for one turn; entering an ending story from the one before
    // asks for it again.
    if (m_lastStory)
        m_engine->params().SetParam("selectedEndingFlag", false);
    Close();
    if (m_storyEnd)
        m_storyEnd->Open();
    else
        m_log->error("PlayGame: no story end screen is set in the scene");
}

void PlayGame::Close()
{
    m_engine->SetSkipMode(false);
    if (m_checkSkip)
        m_checkSkip->setIsOn(false);
    clearStoryMap();
    if (!m_engine->IsScenarioEnded())
        m_engine->EndScenario();
    // Close() leaves m_reading as it is: hiding the object runs onDeactivate(), which puts back
    // the parameters of an unfinished chapter.
    if (self().activeSelf())
        self().SetActive(false);
}

// Asking can change the store, so this is to be called once per turn. A login ticket is enough by
// itself and leaves the flag alone. Otherwise the stock counts only while story_stockFlag is set,
// and the call uses the flag up: with no tickets, a stock of 2 and the flag set, the first call
// gives true and the next false.
bool PlayGame::issetTicket()
{
    auto& params = m_engine->params();
    const std::int32_t tickets = params.GetInt("login_ticket");
    const std::int32_t stock = params.GetInt("story_stock");
    if (tickets >= 1)
        return true;
    if (stock <= 0)
        return false;
    if (!params.GetBool("story_stockFlag"))
        return false;
    params.SetParam("story_stockFlag", false);
    return true;
}

void PlayGame::checkOmoide(const std::string&)
{
    auto& params = m_engine->params();
    // The outcome is not needed here, since registerStory() itself logs a list it cannot read.
    OmoideRecords::registerStory(params, m_log, params.GetInt("chara_id"), params.GetInt("last_story_ld"));
}

bool PlayGame::CheckRegisted(
    const std::string& omoideData, std::int32_t charaIdOmoide, std::int32_t storyIdOmoide)
{
    return OmoideRecords::CheckRegisted(omoideData, charaIdOmoide, storyIdOmoide);
}

// The switches show their state by their colour.
void PlayGame::OnTapSkip(bool isOn)
{
    m_engine->SetSkipMode(isOn);
    showSwitch(m_checkSkip, isOn);
}

void PlayGame::OnTapAuto(bool isOn)
{
    m_engine->SetAutoPage(isOn);
    showSwitch(m_checkAuto, isOn);
}

// Starts the turn again from the stored position, for callers that have just changed it. A hidden
// player only needs to be activated: onActivate() goes through ReadyGo() to playStory(), and
// starting the routine here as well would give two turns.
void PlayGame::startStoryRoutine()
{
    if (!self().activeInHierarchy()) {
        self().SetActive(true);
        return;
    }
    // Drop the turn on show, so that no earlier start button can arm itself.
    StopAllRoutines();
    // CoTalk() was stopped above, so it cannot take the EndScenario() below for a chapter read to
    // its end and spend a ticket.
    if (m_reading) {
        m_reading = false;
        if (!m_engine->IsScenarioEnded())
            m_engine->EndScenario();
        restoreScenarioParams();
    }
    StartRoutine(playStory());
}

void PlayGame::openScreen(SceneObject* screen, const char* what)
{
    // Without the screen the player can only log; the callers still hide it or end the turn.
    if (!screen) {
        m_log->error(std::string("PlayGame: no ") + what + " screen is set in the scene");
        return;
    }
    if (auto* view = screen->component<View>())
        view->Open();
    else
        screen->SetActive(true);
}

void PlayGame::clearStoryMap()
{
    for (auto* entry : m_TitleTexts)
        if (scene())
            scene()->Destroy(*entry);
    // Emptied even without a scene, so no pointer to a destroyed entry is left and a second call
    // does nothing.
    m_TitleTexts.clear();
}

// Saves the whole-number parameters that a scenario may change. The scan covers the Set statements
// of the whole script, not just those of the chapter about to play. Parameters that do not exist
// yet, or that hold another type, are not saved and so are not put back.
void PlayGame::rememberScenarioParams()
{
    auto& params = m_engine->params();
    m_paramsBeforeChapter.clear();
    m_paramsBeforeChapter["love_guage"] = params.GetInt("love_guage");
    for (const auto& statement : m_engine->library().script().statements()) {
        // A name that several statements set is saved once; love_guage is already in the map.
        if (statement.kind != ScenarioStatementKind::Set || m_paramsBeforeChapter.contains(statement.name)
            || !params.has(statement.name))
            continue;
        if (auto value = params.GetParam(statement.name);
            value && std::holds_alternative<std::int32_t>(*value))
            m_paramsBeforeChapter[statement.name] = std::get<std::int32_t>(*value);
    }
}

void PlayGame::restoreScenarioParams()
{
    auto& params = m_engine->params();
    for (const auto& [name, value] : m_paramsBeforeChapter) {
        // Only what is missing or differs is written: love_guage saved as 10 and now 14 goes back
        // to 10, while an unchanged value causes no SetParam().
        auto now = params.GetParam(name);
        if (!now || *now != ParamValue(value))
            params.SetParam(name, value);
    }
    // Emptied so that a later call cannot bring back values of an older chapter.
    m_paramsBeforeChapter.clear();
}

} // namespace tovrin::game
