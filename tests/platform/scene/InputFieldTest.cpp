/*
 * Takes an input field through composing, committing and the ways an edit can end, while a
 * TextInputTracker watches the scene. Committed text and composition are held apart, and the
 * attached Text shows them joined. Ending an edit either adds the composition to the text or drops
 * it, then tells the onEndEdit listeners. The tracker compares the scene with what it saw at its
 * previous update and reports start, stop and caret changes, so the tests call update after each
 * step whose effect they check.
 */
#include "platform/scene/InputField.h"

#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextInputTracker.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// A name entry: the field (holding 桜) and an OK button on one screen, and a
// button on another screen beside it.
struct NameEntry {
    Scene scene;
    // The three pointers refer to objects owned by the scene and dangle once the screen is
    // destroyed.
    SceneObject* screen = nullptr;
    InputField* field = nullptr;
    Text* shown = nullptr;
    // What the field's text was at the moment OK was clicked, not what it became later.
    std::string seenByOk;
    // Gains one entry per notification, so its length shows how often the listeners were told.
    std::vector<std::string> ended;
    TextInputTracker tracker;

    // Tap points are in canvas coordinates and must agree with the nested positions set below: the
    // screen at y 200 plus the field at 100 gives 300, and the screen plus OK at -200 gives 0.
    static constexpr Vec2 kFieldAt { 0, 300 };
    static constexpr Vec2 kOkAt { 0, 0 };
    static constexpr Vec2 kElsewhereAt { 0, -600 };

    NameEntry()
    {
        auto& canvas = scene.root().addChild(std::make_unique<SceneObject>("Canvas"));
        canvas.setSize({ 1080, 1920 });
        screen = &canvas.addChild(std::make_unique<SceneObject>("Entry"));
        screen->setSize({ 1080, 1000 });
        screen->setLocalPosition({ 0, 200 });
        auto& fieldObject = screen->addChild(std::make_unique<SceneObject>("Name"));
        fieldObject.setLocalPosition({ 0, 100 });
        fieldObject.setSize({ 700, 140 });
        auto& textObject = fieldObject.addChild(std::make_unique<SceneObject>("Text"));
        shown = &textObject.addComponent<Text>();
        field = &fieldObject.addComponent<InputField>();
        field->setTextComponent(shown);
        field->setText("桜");
        // The listeners capture this, so a NameEntry must stay where it was constructed.
        field->onEndEdit.AddListener([this](std::string text) { ended.push_back(text); });
        auto& ok = screen->addChild(std::make_unique<SceneObject>("Ok"));
        ok.setLocalPosition({ 0, -200 });
        ok.setSize({ 400, 140 });
        ok.addComponent<Button>().onClick.AddListener([this] { seenByOk = field->text(); });
        auto& other = canvas.addChild(std::make_unique<SceneObject>("Other"));
        other.setLocalPosition(kElsewhereAt);
        other.setSize({ 400, 140 });
        other.addComponent<Button>();
        scene.start();
    }
    // Passes the same caret rectangle each time, so after the first report only a change of the
    // edited field can cause another.
    TextInputChange update() { return tracker.update(scene, Rect { 0, 0, 2, 50 }); }
};

// Escape is the one ending that drops the composition; the others keep it.
enum class Ending { Enter, Escape, TapOnOk, TapElsewhere, ScreenClosing, ScreenDestroyed };

TEST(InputField, EveryEndOfAnEditEndsTextInputAndKeepsOrDropsTheComposition)
{
    struct Case {
        Ending ending;
        const char* composing;
        const char* text; // afterwards
    };
    const Case cases[] = {
        { Ending::Enter, "", "桜" },
        { Ending::Enter, "はな", "桜はな" },
        { Ending::Escape, "", "桜" },
        { Ending::Escape, "はな", "桜" },
        { Ending::TapOnOk, "", "桜" },
        { Ending::TapOnOk, "はな", "桜はな" },
        { Ending::TapElsewhere, "", "桜" },
        { Ending::TapElsewhere, "はな", "桜はな" },
        { Ending::ScreenClosing, "", "桜" },
        { Ending::ScreenClosing, "はな", "桜はな" },
        { Ending::ScreenDestroyed, "はな", "桜はな" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.ending)) + " composing '" + c.composing + "'");
        NameEntry entry;
        auto& field = *entry.field;
        HitTest::tap(entry.scene, NameEntry::kFieldAt);
        ASSERT_TRUE(field.focused());
        TextInputChange began = entry.update();
        EXPECT_TRUE(began.start);
        EXPECT_TRUE(began.caret.has_value());
        field.setComposition(c.composing);
        // The composition is visible at once, although it is not yet part of the field's text.
        EXPECT_EQ(entry.shown->text(), std::string("桜") + c.composing);

        switch (c.ending) {
        case Ending::Enter:
            field.endEdit(EditEnd::Submit);
            break;
        case Ending::Escape:
            field.endEdit(EditEnd::Cancel);
            break;
        case Ending::TapOnOk:
            // The edit has to end before the click is delivered; otherwise the button would read 桜
            // instead of 桜はな.
            HitTest::tap(entry.scene, NameEntry::kOkAt);
            break;
        case Ending::TapElsewhere:
            HitTest::tap(entry.scene, NameEntry::kElsewhereAt);
            break;
        case Ending::ScreenClosing:
            // Hiding the screen must end the edit by itself, with no call to the field.
            entry.screen->SetActive(false);
            break;
        case Ending::ScreenDestroyed:
            entry.scene.Destroy(*entry.screen);
            // Carries out the destruction now, so the checks below see a scene without the field.
            entry.scene.flushDestroyed();
            break;
        }

        EXPECT_EQ(entry.scene.editingField(), nullptr);
        TextInputChange ended = entry.update();
        EXPECT_TRUE(ended.stop);
        EXPECT_FALSE(entry.tracker.active());
        // Exactly one notification is expected, for a cancelled edit too, and it carries the final
        // text.
        EXPECT_EQ(entry.ended, std::vector<std::string> { c.text });
        // The field and its Text are gone with the screen; the scene, the tracker and the recorded
        // notifications outlive them and have been checked above.
        if (c.ending == Ending::ScreenDestroyed)
            continue;
        EXPECT_FALSE(field.focused());
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.composition(), "");
        EXPECT_EQ(entry.shown->text(), c.text);
        if (c.ending == Ending::TapOnOk) {
            EXPECT_EQ(entry.seenByOk, c.text) << "the button sees the committed composition";
        }
    }
}

TEST(InputField, OneFieldIsEditedAtATime)
{
    NameEntry entry;
    auto& second = entry.screen->addChild(std::make_unique<SceneObject>("Second")).addComponent<InputField>();
    entry.field->beginEdit();
    EXPECT_TRUE(entry.update().start);
    entry.field->setComposition("はな");
    // Starting here ends the first field's edit as a commit, so はな joins 桜 rather than being lost.
    second.beginEdit();
    EXPECT_FALSE(entry.field->focused());
    EXPECT_EQ(entry.field->text(), "桜はな");
    EXPECT_EQ(entry.scene.editingField(), &second);
    TextInputChange change = entry.update();
    EXPECT_TRUE(change.stop && change.start) << "the input method starts afresh for the other field";

    // A tap on the field being edited keeps the edit and its composition.
    second.setComposition("か");
    // Gives the field an area, so that a tap at its centre lands on it.
    second.object().setSize({ 200, 100 });
    HitTest::tap(entry.scene, second.object().worldRect().center());
    EXPECT_TRUE(second.focused());
    EXPECT_EQ(second.composition(), "か");
    EXPECT_FALSE(entry.update().any());
    // Ending an edit twice tells the listeners once.
    entry.field->endEdit(EditEnd::Submit);
    // The first edit already ended when the second field took over, so the extra endEdit adds no
    // entry.
    EXPECT_EQ(entry.ended.size(), 1u);
}

TEST(InputField, CommittedTextAndBackspace)
{
    NameEntry entry;
    auto& field = *entry.field;
    field.beginEdit();
    field.setComposition("はな");
    field.deleteBackward(); // inside a composition the input method handles it
    EXPECT_EQ(field.text(), "桜");
    // Committed text takes the place of the composition: はな disappears and 花 is appended to 桜.
    field.commitText("花");
    EXPECT_EQ(field.text(), "桜花");
    EXPECT_EQ(field.composition(), "");
    // Removes the whole letter 花, not just the last of its bytes.
    field.deleteBackward();
    EXPECT_EQ(field.text(), "桜");
    field.deleteBackward();
    // The text is already empty here, and a further backspace must leave it so.
    field.deleteBackward();
    EXPECT_EQ(field.text(), "");
}

TEST(TextInputTracker, FollowsTheCaretOnlyWhenItMoves)
{
    NameEntry entry;
    entry.field->beginEdit();
    // Editing can start before a caret position is known; the caret is then reported by the first
    // update that has one.
    EXPECT_EQ(entry.tracker.update(entry.scene, std::nullopt).start, true);
    TextInputChange first = entry.tracker.update(entry.scene, Rect { 10, 0, 2, 50 });
    ASSERT_TRUE(first.caret.has_value());
    EXPECT_EQ(first.caret->x, 10);
    EXPECT_FALSE(entry.tracker.update(entry.scene, Rect { 10, 0, 2, 50 }).any());
    EXPECT_EQ(entry.tracker.update(entry.scene, Rect { 60, 0, 2, 50 }).caret->x, 60);
}

} // namespace
} // namespace tovrin
