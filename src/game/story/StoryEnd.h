#pragma once
// The story end screen, shown after each chapter and whenever the story
// player finds no ticket. It tells which chapter has just ended and how the
// affection went (once per chapter: "storyEndFlag"), explains the ticket
// state, and offers the way home and the next chapter; when only stock
// tickets are left, the next button is the player's consent to spend one
// ("story_stockFlag"). Opened by the story player (PlayGame::storyStop, and
// openRouteFinished() when a route has no story left, which also offers the
// bonus story of the two-in-one panel); closed by its buttons or the footer.

#include "platform/scene/View.h"

#include <cstdint>
#include <string>

namespace tovrin {
class BehaviourRegistry;
class Log;
class ScenarioEngine;
class Text;
} // namespace tovrin

namespace tovrin::game {

class PlayGame;

class StoryEnd : public View {
public:
    static void registerType(BehaviourRegistry& registry);

    void onActivate() override;
    void onFirstStart() override;

    // Fills the screen from the parameters.
    void show();
    // Back to the home screen.
    void OnTapTitle();
    // On to the next chapter: the story player starts its next turn.
    void OnTapNext();
    // The player agrees to spend one stock ticket on the next chapter.
    void OnTapStockConsent();

    // Opens the screen to say that the current route has no story left; the
    // way home and the bonus story (the two-in-one panel) are offered.
    void openRouteFinished();
    // The bonus story's button: closes this screen (the panel then starts the story).
    void OnTapBonusStory();

    // Texts of the screen.
    static constexpr const char* endingResultText
        = "大変長らくお疲れさまでした。是非他のキャラも遊んでください！(未実装だったらごめんぷー。)";
    static constexpr const char* commonResultText = "お疲れさまでした。\n次の物語へ\n進みましょう！";
    static constexpr const char* affectionUpText = "やったね！\n彼の好感度がアップしました！";
    static constexpr const char* affectionDownText = "あまりいい選択ではなかったよ。\n次は頑張ってね。";
    static constexpr const char* routeFinishedTitle = "ルート\n全話読了";
    static constexpr const char* routeFinishedText
        = "このルートのお話は\nここでおしまいです。\nほかのルートも\n遊んでみてね。";

protected:
    void onOpen() override;

private:
    void readChapter();
    void showRouteFinished();

    bool m_activatedByOpen = false;
    bool m_routeFinished = false;

    // ---- Set in the scene ---------------------------------------------------
    SceneObject* m_title = nullptr; // the home screen (opened through its View)
    PlayGame* m_playGame = nullptr;

    // ---- Found when first started -------------------------------------------
    SceneObject* m_TitleText = nullptr;
    SceneObject* m_toTitleBottun = nullptr;
    SceneObject* m_toNextStoryBottun = nullptr;
    Text* m_toNextStoryBottunText = nullptr;
    SceneObject* m_kekkaArea = nullptr;
    SceneObject* m_kekkaAreaText = nullptr;
    SceneObject* m_bonusPanel = nullptr; // "Characters", shown when a route has ended

    // ---- The chapter just read ----------------------------------------------
    std::int32_t m_charaId = 0;
    std::string m_charaName;
    std::int32_t m_storyId = 0;
    std::string m_storyTitle;
    std::int32_t m_chapter = 0;
    bool m_isReady = false;

    // Services, handed over at creation (see registerType).
    Log* m_log = nullptr;
    ScenarioEngine* m_engine = nullptr;
};

} // namespace tovrin::game
