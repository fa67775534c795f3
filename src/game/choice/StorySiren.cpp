/*
 * Offers the two endings of a route and hands the chosen one to the story player, with the
 * parameter store carrying all state in and out. The first activation looks up the child objects
 * once; Onset() then fills the texts and wires the ending buttons to OpenPopUpForEnd(). The pop-up
 * in turn wires its yes button to StartStory(), which writes the choice and swaps this object for
 * the player's. Onset() also caches the character id that the pop-up uses for its title, so it has
 * to run before a pop-up opens.
 */
#include "game/choice/StorySiren.h"

#include "game/ScreenParts.h"
#include "game/state/StoryKey.h"
#include "platform/params/ParamStore.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

#include <string>

namespace tovrin::game {

namespace {

constexpr const char* kScreen = "StorySiren";

} // namespace

void StorySiren::registerType(BehaviourRegistry& registry)
{
    registry.define<StorySiren>("StorySiren")
        .needs(&StorySiren::m_engine, &StorySiren::m_log)

        .ref("playGame", &StorySiren::m_playGame)
        .handler("OpenPopUpForEnd", &StorySiren::OpenPopUpForEnd)
        .handler("ClosePopUp", &StorySiren::ClosePopUp);
}

void StorySiren::onActivate()
{
    // The first activation goes through setUp(), which closes the pop-up and runs Onset() itself,
    // so both would run twice without the return. Later activations keep the objects found and
    // only refresh, because the affection or the story position may have changed since, and close
    // a pop-up left open last time.
    if (!m_isReady) {
        setUp();
        return;
    }
    Onset();
    ClosePopUp();
}

void StorySiren::onFirstStart()
{
    // The first activation has set the screen up already. Setting it up once
    // more here would close a pop-up the player opened in the frame between
    // (taps are handled before first starts), and would show nothing new.
    if (!m_isReady)
        setUp();
}

void StorySiren::setUp()
{
    Log* log = m_log;
    // The names "Text" and "SetumeiText" occur under several parents, so each lookup starts from
    // its own parent. A parent must therefore be found before its children: Detail, then Ending,
    // then Buttons and PopUp.
    auto find = [&](SceneObject* parent, const char* name) {
        return ScreenParts::child(parent, name, log, kScreen);
    };
    // Looked up anywhere below the screen (not in the whole scene, where
    // another screen's "Detail" could come first).
    SceneObject* title = ScreenParts::descendant(&object(), "StorySirenTitle", log, kScreen);
    m_titleText = find(title, "Text");
    m_Detail = ScreenParts::descendant(&object(), "Detail", log, kScreen);
    m_SetumeiText = find(m_Detail, "SetumeiText");
    m_Ending = find(m_Detail, "Ending");
    m_Buttons = find(m_Ending, "Buttons");
    m_NomalButton = find(m_Buttons, "NomalButton");
    m_NomalButtonText = find(m_NomalButton, "Text");
    m_HappyButton = find(m_Buttons, "HappyButton");
    m_HappyButtonText = find(m_HappyButton, "Text");
    m_popUp = find(m_Ending, "PopUp");
    m_popUpTitleText = find(m_popUp, "TitleText");
    m_SetumeiTextPopUp = find(m_popUp, "SetumeiText");
    m_yesButton = find(m_popUp, "YesButton");
    m_noButton = find(m_popUp, "NoButton");
    ClosePopUp();
    // From here on onActivate() only refreshes and onFirstStart() does nothing.
    m_isReady = true;
    Onset();
}

void StorySiren::ActiveTrue(SceneObject* obj)
{
    ScreenParts::setActive(obj, true);
}

void StorySiren::Onset()
{
    auto& params = m_engine->params();
    m_charaId = params.GetInt("chara_id");
    std::string title;
    std::string message;
    // At any other story position both strings stay empty, so the title and message are blanked
    // and the buttons are left as they were.
    if (params.GetInt("last_story_ld") == kGateStory) {
        ActiveTrue(m_titleText);
        ActiveTrue(m_Detail);
        ActiveTrue(m_SetumeiText);
        ActiveTrue(m_Ending);
        ActiveTrue(m_Buttons);
        ActiveTrue(m_NomalButton);
        ActiveTrue(m_HappyButton);
        // The listener is replaced, not added, since this runs again at every activation.
        ScreenParts::rewire(m_NomalButton, [this] { OpenPopUpForEnd(kNormalEnding); });
        ScreenParts::setText(
            m_NomalButtonText, params.GetString(StoryKey::storyField(m_charaId, kNormalEnding, "title")));
        // Locked first and unlocked further down only if the affection suffices, so a button
        // unlocked on an earlier visit does not stay tappable.
        ScreenParts::setInteractable(m_HappyButton, false);
        ScreenParts::setText(
            m_HappyButtonText, params.GetString(StoryKey::storyField(m_charaId, kHappyEnding, "title")));
        title = "物語を選択してください";
        const std::int32_t a = params.GetInt("love_guage");
        // This is the text for the locked case, replaced below when the happy ending is open.
        message = "現在のあなたの愛情度は<size=45><color=#40e0d0>" + std::to_string(a)
            + "</color></"
              "size>"
              "です。\n24未満ですので、ハッピーエンドが選択不可です。\n愛情度は広告を見る事でも増えます。";
        // The bound is inclusive: 23 keeps the button locked, 24 unlocks it. Both messages spell
        // out 24 as text, so a change of kHappyThreshold has to be made there too.
        if (a >= kHappyThreshold) {
            ScreenParts::setInteractable(m_HappyButton, true);
            ScreenParts::rewire(m_HappyButton, [this] { OpenPopUpForEnd(kHappyEnding); });
            message = "現在のあなたの愛情度は<size=45><color=#40e0d0>" + std::to_string(a)
                + "</color></size>です。\n24以上ですので、ハッピーエンドが選択可能です。";
        }
    }
    ScreenParts::setText(m_titleText, title);
    ActiveTrue(m_SetumeiText);
    ScreenParts::setText(m_SetumeiText, message);
}

// Fills one shared pop-up for either ending. The yes button is rewired each time, so it acts on
// the ending opened last: opening 9, declining and then opening 10 makes yes start 10.
void StorySiren::OpenPopUpForEnd(std::int32_t storyId)
{
    auto& params = m_engine->params();
    ActiveTrue(m_popUp);
    std::string title;
    std::string message;
    if (storyId == kNormalEnding) {
        title = "ノーマル" + params.GetString(StoryKey::storyField(m_charaId, kNormalEnding, "title"));
        message = "通常のエンディングです。\nさて今後ヒロインはどうなるのでしょうか？";
        ScreenParts::rewire(m_yesButton, [this] { StartStory(kNormalEnding); });
    } else if (storyId == kHappyEnding) {
        title = "ハッピー" + params.GetString(StoryKey::storyField(m_charaId, kHappyEnding, "title"));
        message = "ヒロインに幸せが訪れるエンディングです。";
        ScreenParts::rewire(m_yesButton, [this] { StartStory(kHappyEnding); });
    } else if (auto* yes = ScreenParts::button(m_yesButton)) {
        // A pop-up that names no ending starts none.
        yes->onClick.RemoveAllListeners();
    }
    ScreenParts::setText(m_popUpTitleText, title);
    ScreenParts::setText(m_SetumeiTextPopUp, message);
    // Replaced rather than added, so the button does not gather one more
    // listener with every pop-up.
    ScreenParts::rewire(m_noButton, [this] { ClosePopUp(); });
}

void StorySiren::StartStory(std::int32_t storyId)
{
    auto& params = m_engine->params();
    // The parameters are written before the player's object is switched on, so that whatever it
    // does on activation already finds the chosen ending and chapter 0. Story 9 or 10 also
    // replaces the gate story 8 here, so a later Onset() no longer offers the choice.
    params.SetParam("selectedEndingFlag", true);
    params.SetParam("last_story_ld", storyId);
    params.SetParam("chapter_id", 0);
    if (!m_playGame)
        m_log->error(std::string(kScreen) + ": no story player object (reference playGame)");
    ScreenParts::setActive(m_playGame, true);
    // This screen goes last, once the choice is stored and the player's object has been switched
    // on.
    ScreenParts::setActive(&object(), false);
}

void StorySiren::ClosePopUp()
{
    ScreenParts::setActive(m_popUp, false);
}

} // namespace tovrin::game
