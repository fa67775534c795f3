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
        .ref("storyEnd", &PlayGame::storyEnd)
        .ref("storySiren", &PlayGame::storySiren)
        .ref("selections", &PlayGame::selections)
        .ref("checkSkip", &PlayGame::checkSkip)
        .ref("checkAuto", &PlayGame::checkAuto)
        .ref("playGame", &PlayGame::playGame)
        .handler("OnTapSkip", &PlayGame::OnTapSkip)
        .handler("OnTapAuto", &PlayGame::OnTapAuto);
}

ScenarioEngine& PlayGame::Engine()
{
    if (!m_engine)
        m_engine = services().scenario;
    return *m_engine;
}

SceneObject& PlayGame::self()
{
    return playGame ? *playGame : object();
}

void PlayGame::onActivate()
{
    if (Started)
        ReadyGo();
}

void PlayGame::onFirstStart()
{
    title = self().Find("Title");
    if (title) {
        header = title->Find("Header");
        titleButton = title->Find("Button");
        titleText = title->Find("Text");
        StoryMap = title->Find("StoryMap");
        if (StoryMap)
            storyTitleTemplate = StoryMap->Find("StoryTitleImage");
    }
    if (!title || !header || !titleButton || !titleText || !StoryMap || !storyTitleTemplate)
        if (auto* log = services().log)
            log->error(
                "PlayGame: the title panel lacks one of Title, Title/Header, Title/Button, Title/Text, "
                "Title/StoryMap, Title/StoryMap/StoryTitleImage");
    TitleTexts.clear();
    Started = true;
    ReadyGo();
}

void PlayGame::onDeactivate()
{
    // Whoever hides the player (Close(), or a screen switching its object off
    // directly), it ends as Close() ends it: skip off, no story map left, and a
    // chapter being read counts as not read.
    Engine().SetSkipMode(false);
    if (checkSkip)
        checkSkip->setIsOn(false);
    clearStoryMap();
    if (!m_reading)
        return;
    m_reading = false;
    if (!Engine().IsScenarioEnded())
        Engine().EndScenario();
    restoreScenarioParams();
}

void PlayGame::ReadyGo()
{
    Engine().SetSkipMode(false);
    if (checkSkip)
        checkSkip->setIsOn(false);
    Engine().SetAutoPage(false);
    if (checkAuto)
        checkAuto->setIsOn(false);

    // Activating runs the activation hook, which comes back here for the turn.
    if (!self().activeSelf()) {
        self().SetActive(true);
        return;
    }

    auto& params = Engine().params();
    if (params.GetBool("selectHenFlag") || params.GetBool("selectCharaFlag")) {
        openScreen(selections, "route selection");
        self().SetActive(false);
        return;
    }
    StartRoutine(playStory());
}

Routine PlayGame::playStory()
{
    auto& params = Engine().params();
    charaId = params.GetInt("chara_id");
    storyId = params.GetInt("last_story_ld");
    chapter = params.GetInt("chapter_id");

    const RouteStep step = RouteRules::next(params, charaId, storyId, chapter);
    if (step.kind == RouteStep::Kind::NextChapter || step.kind == RouteStep::Kind::NextStory) {
        storyId = step.story;
        chapter = step.chapter;
    } else {
        // The story closes a stretch of the route: a choice of part or god.
        if (step.kind == RouteStep::Kind::PartChoice) {
            params.SetParam("selectCharaFlag", false);
            params.SetParam("selectHenFlag", true);
        } else if (step.kind == RouteStep::Kind::GodChoice) {
            params.SetParam("selectHenFlag", false);
            params.SetParam("selectCharaFlag", true);
        }
        for (std::int32_t part : step.parts.ids)
            params.SetParam(StoryKey::partField(part, "Kaihou"), true);
        for (std::int32_t god : step.gods.ids)
            params.SetParam(StoryKey::charaField(god, "Kaihou"), true);
        if (auto* log = services().log)
            for (const auto* list : { &step.parts, &step.gods })
                for (const auto& piece : list->rejected)
                    log->warning("PlayGame: the unlock list of story " + StoryKey::of(charaId, storyId)
                        + " names \"" + piece + "\", which is not a number; left out");

        // ReadyGo() now hands over to the route selection. A story that asks
        // for no choice ends its route: going round again would prepare the
        // same end for ever, so the story end screen says so and leads home.
        if (params.GetBool("selectHenFlag") || params.GetBool("selectCharaFlag")) {
            ReadyGo();
        } else {
            Close();
            if (storyEnd)
                storyEnd->openRouteFinished();
        }
        co_return;
    }

    // Within an ending story its later chapters play on; the ending choice is
    // asked for only when the route enters it from the story before.
    lastStory = params.GetBool(StoryKey::storyField(charaId, storyId, "lastStoryFlag"));
    if (step.endingChoice && !params.GetBool("selectedEndingFlag")) {
        self().SetActive(false);
        openScreen(storySiren, "ending choice");
        co_return;
    }

    nextStory_id = StoryKey::chapterLabel(charaId, storyId, chapter);

    if (!issetTicket()) {
        storyStop();
        co_return;
    }

    ScreenParts::setActive(title, false);
    ScreenParts::setActive(header, false);
    ScreenParts::setActive(titleText, false);
    ScreenParts::setActive(titleButton, false);

    const std::int32_t part = params.GetInt(StoryKey::charaField(charaId, "StoryPart"));
    ScreenParts::setText(header,
        params.GetString(StoryKey::partField(part, "HenName")) + "\n"
            + params.GetString(StoryKey::charaField(charaId, "CharaName")) + "\nルート");

    clearStoryMap();
    const std::int32_t entries = params.GetInt(StoryKey::partField(part, "StoryCount"));
    if (StoryMap && storyTitleTemplate) {
        for (std::int32_t i = 0; i < entries; ++i) {
            SceneObject& entry = scene()->Instantiate(*storyTitleTemplate, *StoryMap);
            entry.setWorldPosition({ 0, 3 - 0.5f * static_cast<float>(i), 0 });
            entry.setLocalScale({ 1, 1, 0 });
            entry.SetActive(true);
            TitleTexts.push_back(&entry);
            ScreenParts::setText(
                entry.Find("Text"), params.GetString(StoryKey::storyField(charaId, i, "title")));
            if (auto* image = entry.component<Image>())
                image->setColor(i == storyId ? currentStoryColor : otherStoryColor);
        }
    }

    const std::int32_t chapters = params.GetInt(StoryKey::storyField(charaId, storyId, "chapterCount"));
    ScreenParts::setText(
        titleText, "第 " + std::to_string(chapter) + " 話(全" + std::to_string(chapters) + "話)");

    ScreenParts::setActive(title, true);
    ScreenParts::setActive(header, true);
    ScreenParts::setActive(titleText, true);

    co_await Seconds { 1.0 };

    ScreenParts::setActive(titleButton, true);
    if (auto* button = titleButton ? titleButton->component<Button>() : nullptr) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, label = nextStory_id] {
            ScreenParts::setActive(title, false);
            StartRoutine(CoTalk(label));
        });
    }
}

Routine PlayGame::CoTalk(std::string scenarioLabel)
{
    rememberScenarioParams();
    m_reading = true;
    Engine().StartScenario(scenarioLabel);
    while (!Engine().IsScenarioEnded())
        co_await NextFrame {};
    m_reading = false;
    m_paramsBeforeChapter.clear();

    auto& params = Engine().params();
    // A login ticket first. The stock was checked before the chapter; a count
    // that reached 0 meanwhile is not taken below it.
    bool spent = true;
    if (std::int32_t tickets = params.GetInt("login_ticket"); tickets >= 1)
        params.SetParam("login_ticket", tickets - 1);
    else if (std::int32_t stock = params.GetInt("story_stock"); stock >= 1)
        params.SetParam("story_stock", stock - 1);
    else
        spent = false;
    if (spent && services().audio)
        services().audio->playInterface("ticket");

    params.SetParam("last_story_ld", storyId);
    params.SetParam("chapter_id", chapter);

    if (chapter >= params.GetInt(StoryKey::storyField(charaId, storyId, "chapterCount")))
        checkOmoide(scenarioLabel);

    params.SetParam("storyEndFlag", true);
    storyStop();
}

void PlayGame::storyStop()
{
    if (lastStory)
        Engine().params().SetParam("selectedEndingFlag", false);
    Close();
    if (storyEnd)
        storyEnd->Open();
    else if (auto* log = services().log)
        log->error("PlayGame: no story end screen is set in the scene");
}

void PlayGame::Close()
{
    Engine().SetSkipMode(false);
    if (checkSkip)
        checkSkip->setIsOn(false);
    clearStoryMap();
    if (!Engine().IsScenarioEnded())
        Engine().EndScenario();
    if (self().activeSelf())
        self().SetActive(false);
}

bool PlayGame::issetTicket()
{
    auto& params = Engine().params();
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
    auto& params = Engine().params();
    OmoideRecords::registerStory(
        params, services().log, params.GetInt("chara_id"), params.GetInt("last_story_ld"));
}

bool PlayGame::CheckRegisted(
    const std::string& omoideData, std::int32_t charaIdOmoide, std::int32_t storyIdOmoide)
{
    return OmoideRecords::CheckRegisted(omoideData, charaIdOmoide, storyIdOmoide);
}

// The switches show their state by their colour.
void PlayGame::OnTapSkip(bool isOn)
{
    Engine().SetSkipMode(isOn);
    showSwitch(checkSkip, isOn);
}

void PlayGame::OnTapAuto(bool isOn)
{
    Engine().SetAutoPage(isOn);
    showSwitch(checkAuto, isOn);
}

void PlayGame::startStoryRoutine()
{
    if (!self().activeInHierarchy()) {
        self().SetActive(true);
        return;
    }
    // Drop the turn on show, so that no earlier start button can arm itself.
    StopAllRoutines();
    if (m_reading) {
        m_reading = false;
        if (!Engine().IsScenarioEnded())
            Engine().EndScenario();
        restoreScenarioParams();
    }
    StartRoutine(playStory());
}

void PlayGame::openScreen(SceneObject* screen, const char* what)
{
    if (!screen) {
        if (auto* log = services().log)
            log->error(std::string("PlayGame: no ") + what + " screen is set in the scene");
        return;
    }
    if (auto* view = screen->component<View>())
        view->Open();
    else
        screen->SetActive(true);
}

void PlayGame::clearStoryMap()
{
    for (auto* entry : TitleTexts)
        if (scene())
            scene()->Destroy(*entry);
    TitleTexts.clear();
}

void PlayGame::rememberScenarioParams()
{
    auto& params = Engine().params();
    m_paramsBeforeChapter.clear();
    m_paramsBeforeChapter["love_guage"] = params.GetInt("love_guage");
    for (const auto& statement : Engine().library().script().statements()) {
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
    auto& params = Engine().params();
    for (const auto& [name, value] : m_paramsBeforeChapter) {
        auto now = params.GetParam(name);
        if (!now || *now != ParamValue(value))
            params.SetParam(name, value);
    }
    m_paramsBeforeChapter.clear();
}

} // namespace tovrin::game
