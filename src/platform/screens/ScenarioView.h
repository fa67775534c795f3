#pragma once
// Shows the scenario engine's state in the scene and passes the player's taps
// to it. It sits on /Canvas/ScenarioView, whose children it fills each frame:
//
//   Background                   Image: the background picture
//   CharaLeft, CharaCenter, CharaRight   Images: the characters; each may
//                                have a child Face (an Image of the same size)
//                                that shows the face picture <name>_<face>
//   TapArea                      Button over the whole screen: tap()
//   MessageWindow                shown while a page is; Name and Text below it,
//                                and PageEnd, shown blinking once the page is
//                                complete (a ▼: tap to go on)
//   BacklogButton                Button: opens Backlog
//   Choices/Choice0, Choice1 ... Buttons with a child Text: choose(n). When a
//                                choice has more options than buttons, copies
//                                of Choice0 are added. They take taps only
//                                choiceReadySeconds after the choice appeared
//                                (greyed until then)
//   Backlog                      the pages read so far (inactive until opened):
//                                a ScrollView itself or its child List is one;
//                                the content holds an inactive template Entry
//                                (children Card, Name and Text) that is copied
//                                per page, as tall as its text needs, and
//                                CloseButton closes it
//
// The field speakerColors ("カガリ=#ff9a5a", …) colours speakers' names in the
// message window and the backlog.
//
// The view binds its buttons itself, so the scene file gives them no onClick.
// The engine activates the view's object when a scenario starts and
// deactivates it when it ends (through its running-changed callback), so the
// story screens never show or hide it. Missing children are logged once at
// creation and then left out. The runtime, not this view, steps the engine.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Geometry.h"

#include <string>
#include <vector>

namespace tovrin {

class BehaviourRegistry;
class Button;
class Image;
class Log;
class ScenarioEngine;
class ScrollView;
class Text;

class ScenarioView : public Behaviour {
public:
    // How long a choice is shown before its buttons take taps.
    static constexpr double choiceReadySeconds = 0.3;
    // Timed changes (the blinking mark, a choice becoming ready) wake the
    // window this much after they are due, so the frame it runs sees them.
    static constexpr double kWakeSlack = 0.005;

    ~ScenarioView() override;

    // Registers the type as "ScenarioView" for scene files.
    static void registerType(BehaviourRegistry& registry);

    void onCreate() override;
    void onActivate() override;
    void onFrame() override;
    void onDeactivate() override;

    // Handlers (also bound to the buttons in code).
    void tapScreen();
    void choose(int n);
    void openBacklog();
    void closeBacklog();
    bool backlogOpen() const;

private:
    // Copies the engine's state into the scene objects.
    void refresh();
    void showPicture(SceneObject* object, Image* image, const std::string& picture);
    void ensureChoiceButtons(std::size_t count);
    void fillBacklog();
    SceneObject* findChild(std::string_view path);

    SceneObject* m_background = nullptr;
    Image* m_backgroundImage = nullptr;
    SceneObject* m_chara[3] = {};
    Image* m_charaImage[3] = {};
    SceneObject* m_face[3] = {};
    Image* m_faceImage[3] = {};
    SceneObject* m_messageWindow = nullptr;
    SceneObject* m_nameObject = nullptr;
    Text* m_name = nullptr;
    Text* m_text = nullptr;
    SceneObject* m_choices = nullptr;
    std::vector<SceneObject*> m_choiceButtons;
    double m_choicesShownAt = -1; // scene time the choice appeared, -1 when none
    std::vector<std::string> m_choiceOptions;
    SceneObject* m_backlog = nullptr;
    ScrollView* m_backlogScroll = nullptr;
    SceneObject* m_backlogEntry = nullptr;
    std::vector<SceneObject*> m_backlogEntries;
    // "カガリ=#ff9a5a": the colour a speaker's name is shown in (scene field
    // speakerColors); others keep the name's own colour.
    std::vector<std::string> m_speakerColors;
    Color m_nameColor;
    Color m_backlogNameColor;
    SceneObject* m_pageEnd = nullptr;
    Color speakerColor(const std::string& speaker, Color otherwise) const;
    std::vector<std::string> m_missing;

    // Services, handed over at creation (see registerType).
    ScenarioEngine* m_engine = nullptr;
    Log* m_log = nullptr;
};

} // namespace tovrin
