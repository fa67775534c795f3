/*
 * Builds display lists from the popup.json scene and checks their items for order, colour,
 * geometry and clipping. Most tests change the scene through its components and then build again,
 * since a change shows up in the next list built. Items are looked up by object path and kind, and
 * the pointer a lookup returns points into the list, so a list that is examined further is kept in
 * a local variable. Expected rectangles are in canvas coordinates, with the origin at the middle.
 */
#include "platform/scene/DisplayList.h"

#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/InputField.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Toggle.h"
#include "platform/scene/View.h"
#include "support/FrontendFixture.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

// Returns the first match in drawing order, or null when there is none, which the tests use to
// show that something is not drawn. The pointer is valid only as long as the list is.
const DrawItem* find(const DisplayList& list, const std::string& path, DrawKind kind)
{
    for (auto& item : list.items())
        if (item.kind == kind && item.object->path() == path)
            return &item;
    return nullptr;
}

// Looks at items of any kind, so for an object with several items this is the position of its
// first. An object that is absent gets list.size(), which compares as later than every drawn item.
size_t indexOf(const DisplayList& list, const std::string& path)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list.items()[i].object->path() == path)
            return i;
    return list.size();
}

TEST(DisplayList, ListsWhatIsActiveInDrawingOrder)
{
    auto scene = loadFrontendFixture("popup.json");
    auto list = DisplayList::build(*scene);
    // Parents before children, earlier siblings before later ones; inactive
    // objects (the tutorial) are not drawn.
    EXPECT_LT(indexOf(list, "/Canvas"), indexOf(list, "/Canvas/Home/PlayButton"));
    EXPECT_LT(indexOf(list, "/Canvas/Home/PlayButton"), indexOf(list, "/Canvas/Home/PlayButton/Text"));
    EXPECT_LT(indexOf(list, "/Canvas/Home/QuizButton"), indexOf(list, "/Canvas/PopUp/Panel"));
    EXPECT_EQ(indexOf(list, "/Canvas/Tutorial"), list.size());

    auto* title = find(list, "/Canvas/Home/Title", DrawKind::Text);
    ASSERT_NE(title, nullptr);
    // Markup splits the title into runs with their own size and colour; the line break between the
    // two styled parts is a run of its own.
    ASSERT_EQ(title->runs.size(), 3u);
    EXPECT_EQ(title->runs[0].size, 80);
    EXPECT_EQ(title->runs[1].text, "\n");
    EXPECT_EQ(title->runs[2].color, (Color { 0xe0, 0x45, 0x7b, 255 }));
    auto* button = find(list, "/Canvas/Home/PlayButton", DrawKind::Fill);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, (Rect { -250, 430, 500, 140 }));
    EXPECT_EQ(button->cornerRadius, 30);
}

TEST(DisplayList, GreysButtonsThatAreNotInteractableAndDarkensThePressedOne)
{
    auto scene = loadFrontendFixture("popup.json");
    auto plain = DisplayList::build(*scene);
    Color normal = find(plain, "/Canvas/Home/PlayButton", DrawKind::Fill)->color;
    // LockedButton is not interactable in the fixture, so it needs no setup here. Its fill loses
    // its hue and some opacity, and its label fades along with it.
    Color locked = find(plain, "/Canvas/Home/LockedButton", DrawKind::Fill)->color;
    EXPECT_EQ(normal, (Color { 0xee, 0x87, 0xb4, 255 }));
    EXPECT_EQ(locked.r, locked.g); // grey
    EXPECT_LT(locked.a, 255);
    Color lockedLabel = find(plain, "/Canvas/Home/LockedButton/Text", DrawKind::Text)->runs[0].color;
    EXPECT_LT(lockedLabel.a, 255);

    // The pressed look comes from the path handed to build. Only that button may darken, hence the
    // comparison of QuizButton in both lists.
    auto pressed = DisplayList::build(*scene, { "/Canvas/Home/PlayButton" });
    Color down = find(pressed, "/Canvas/Home/PlayButton", DrawKind::Fill)->color;
    EXPECT_LT(down.r, normal.r);
    EXPECT_LT(down.g, normal.g);
    EXPECT_EQ(find(pressed, "/Canvas/Home/QuizButton", DrawKind::Fill)->color,
        find(plain, "/Canvas/Home/QuizButton", DrawKind::Fill)->color);
    // The greyed look follows the flag.
    scene->findPath("/Canvas/Home/LockedButton")->component<Button>()->setInteractable(true);
    // The temporary list lives until the whole comparison is done, so the pointer find returns
    // into it is still good when the colour is read.
    EXPECT_EQ(find(DisplayList::build(*scene), "/Canvas/Home/LockedButton", DrawKind::Fill)->color, normal);
}

TEST(DisplayList, ASelectedTabIsDrawnSelectedNotGreyed)
{
    auto scene = loadFrontendFixture("popup.json");
    auto* button = scene->findPath("/Canvas/Home/LockedButton")->component<Button>();
    // A tab that is not interactable counts as the selected one. LockedButton already has that
    // flag off, so marking it as a tab is enough.
    button->setTab(true);
    auto list = DisplayList::build(*scene);
    std::vector<Color> fills;
    for (auto& item : list.items())
        if (item.object && item.object->path() == "/Canvas/Home/LockedButton" && item.kind == DrawKind::Fill)
            fills.push_back(item.color);
    // Its own colour, then the lighter plate and the accent bar over it.
    ASSERT_EQ(fills.size(), 3u);
    // The base fill is the same pink at full alpha that PlayButton has, and the label stays opaque
    // too, whereas the same button without the tab flag is grey and faded.
    EXPECT_EQ(fills[0], (Color { 0xee, 0x87, 0xb4, 255 }));
    EXPECT_EQ(find(list, "/Canvas/Home/LockedButton/Text", DrawKind::Text)->runs[0].color.a, 255);
    // A tab drawn as a picture gets the bar without the plate.
    auto* image = scene->findPath("/Canvas/Home/LockedButton")->component<Image>();
    ASSERT_NE(image, nullptr);
    image->setPicture("button");
    // The plate is recognised by its colour, white at alpha 110, because the bar is a fill of the
    // same object and must not be mistaken for it.
    bool plate = false;
    auto pictured = DisplayList::build(*scene);
    for (auto& item : pictured.items())
        plate |= item.object && item.object->path() == "/Canvas/Home/LockedButton"
            && item.kind == DrawKind::Fill && item.color == Color { 255, 255, 255, 110 };
    EXPECT_FALSE(plate);
    image->setPicture("");
    // A tab that can be tapped is an ordinary button.
    button->setInteractable(true);
    size_t count = 0;
    auto again = DisplayList::build(*scene);
    for (auto& item : again.items())
        count += item.object && item.object->path() == "/Canvas/Home/LockedButton"
            && item.kind == DrawKind::Fill;
    // A single fill means that both the plate and the bar are gone again.
    EXPECT_EQ(count, 1u);
}

TEST(DisplayList, ADimLayerIsItsRectangleLessItsCutOuts)
{
    auto scene = loadFrontendFixture("popup.json");
    // The tutorial is inactive in the fixture and would otherwise not be in the list.
    scene->findPath("/Canvas/Tutorial")->SetActive(true);
    auto list = DisplayList::build(*scene);
    auto* dim = find(list, "/Canvas/Tutorial", DrawKind::Dim);
    ASSERT_NE(dim, nullptr);
    Rect window { -270, 410, 540, 180 };
    float area = 0;
    for (auto& piece : dim->pieces) {
        // A piece may share an edge with the window, which leaves an intersection with no width or
        // no height. Multiplying the two accepts that and still catches real overlap.
        EXPECT_EQ(piece.intersect(window).width * piece.intersect(window).height, 0)
            << piece.x << "," << piece.y;
        area += piece.width * piece.height;
    }
    // The canvas has 2,073,600 units of area and the window 97,200, which leaves 1,976,400. A gap
    // or an overlap between pieces would shift the sum, so this checks the tiling as well as the
    // hole.
    EXPECT_FLOAT_EQ(area, 1080.0f * 1920.0f - 540.0f * 180.0f);
    // The hint, a child of the layer, is drawn above the dimming.
    EXPECT_GT(indexOf(list, "/Canvas/Tutorial/Hint"), indexOf(list, "/Canvas/Tutorial"));
}

TEST(DisplayList, SubtractsOverlappingAndOutlyingHoles)
{
    Rect r { 0, 0, 100, 100 };
    // The first two holes share the square from 20 to 40, which must be taken away once. The third
    // sticks out past the corner and removes only 10 by 10, and the last misses the rectangle, so
    // 8500 remains.
    auto pieces = DisplayList::subtract(
        r, { { 10, 10, 30, 30 }, { 20, 20, 30, 30 }, { 90, 90, 50, 50 }, { 500, 500, 5, 5 } });
    float area = 0;
    for (auto& p : pieces)
        area += p.width * p.height;
    // Holes: 900 + 900 - 400 overlap + 100 inside.
    EXPECT_FLOAT_EQ(area, 10000 - 1400 - 100);
    // Without holes the rectangle comes back as one piece, not as an empty list.
    EXPECT_EQ(DisplayList::subtract(r, {}), std::vector<Rect> { r });
}

TEST(DisplayList, ClipsScrollViewsAndSkipsWhatLiesOutside)
{
    auto scene = loadFrontendFixture("popup.json");
    auto list = DisplayList::build(*scene);
    // The clip starts right after the list's own background item, so the background is not clipped
    // by it.
    size_t push = indexOf(list, "/Canvas/Home/List") + 1;
    ASSERT_LT(push, list.size());
    EXPECT_EQ(list.items()[push].kind, DrawKind::PushClip);
    EXPECT_EQ(list.items()[push].rect, (Rect { 100, -870, 400, 240 }));
    // Rows are 120 apart and the viewport is 240 high, so the first two fill it and the third
    // begins at its lower edge.
    EXPECT_NE(find(list, "/Canvas/Home/List/Content/Item1", DrawKind::Fill), nullptr);
    EXPECT_EQ(find(list, "/Canvas/Home/List/Content/Item2", DrawKind::Fill), nullptr);
    // The clip has to close right after the last row drawn, or it would also cut off whatever
    // follows the list.
    size_t pop = indexOf(list, "/Canvas/Home/List/Content/Item1") + 1;
    EXPECT_EQ(list.items()[pop].kind, DrawKind::PopClip);

    scene->findPath("/Canvas/Home/List")->component<ScrollView>()->scrollBy(200);
    EXPECT_NE(find(DisplayList::build(*scene), "/Canvas/Home/List/Content/Item2", DrawKind::Fill), nullptr);
}

TEST(DisplayList, AViewsOpacityFadesItsWholeSubtree)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->setTransitionSeconds(0.2);
    auto* popUp = scene->findPath("/Canvas/PopUp");
    auto& view = popUp->addComponent<View>();
    scene->frame(0.0);
    view.Close();
    // Halfway through a transition of 0.2 seconds the opacity is about one half, which takes an
    // alpha of 255 to 128, give or take one for rounding.
    scene->frame(0.1);
    ASSERT_TRUE(scene->transitionsRunning());
    auto list = DisplayList::build(*scene);
    EXPECT_NEAR(find(list, "/Canvas/PopUp/Panel", DrawKind::Fill)->color.a, 128, 1);
    // The label lies two levels below the panel, so this shows the fade reaching nested text,
    // while Home, outside the view, stays opaque.
    EXPECT_NEAR(find(list, "/Canvas/PopUp/Panel/CloseButton/Text", DrawKind::Text)->runs[0].color.a, 128, 1);
    EXPECT_EQ(find(list, "/Canvas/Home/PlayButton", DrawKind::Fill)->color.a, 255);
    // This frame carries the transition past its end, after which the pop-up is no longer listed.
    scene->frame(0.2);
    EXPECT_EQ(find(DisplayList::build(*scene), "/Canvas/PopUp/Panel", DrawKind::Fill), nullptr);
}

TEST(DisplayList, MarksTheFocusedFieldsCaretAndComposition)
{
    auto scene = loadFrontendFixture("popup.json");
    auto& home = *scene->findPath("/Canvas/Home");
    auto& fieldObject = home.addChild(std::make_unique<SceneObject>("Name"));
    auto& textObject = fieldObject.addChild(std::make_unique<SceneObject>("Text"));
    auto& text = textObject.addComponent<Text>();
    auto& field = fieldObject.addComponent<InputField>();
    field.setTextComponent(&text);
    field.setText("ヒサ");
    EXPECT_FALSE(find(DisplayList::build(*scene), "/Canvas/Home/Name/Text", DrawKind::Text)->caret);

    field.setFocused(true);
    field.setComposition("め");
    auto list = DisplayList::build(*scene);
    auto* item = find(list, "/Canvas/Home/Name/Text", DrawKind::Text);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->caret);
    EXPECT_EQ(item->runs[0].text, "ヒサめ");
    // The offset counts bytes, not letters: ヒサ takes three bytes a letter in UTF-8, so the
    // composition starts at 6.
    EXPECT_EQ(item->compositionFrom, std::string("ヒサ").size());
}

TEST(DisplayList, TogglesShowTheirStateAsACheckBoxOrABar)
{
    auto scene = loadFrontendFixture("popup.json");
    auto& home = *scene->findPath("/Canvas/Home");
    auto& box = home.addChild(std::make_unique<SceneObject>("Box"));
    box.setSize({ 300, 80 });
    auto& boxToggle = box.addComponent<Toggle>();
    auto& panel = home.addChild(std::make_unique<SceneObject>("Panel"));
    panel.setSize({ 210, 120 });
    panel.addComponent<Image>().setColor({ 26, 26, 46, 255 });
    auto& panelToggle = panel.addComponent<Toggle>();
    // Builds a fresh list on each call, so a count reflects the toggles as they are at that
    // moment. Objects are compared by address, which leaves out the fills of children.
    auto fills = [&](const SceneObject& object) {
        auto list = DisplayList::build(*scene);
        int n = 0;
        for (auto& item : list.items())
            n += item.kind == DrawKind::Fill && item.object == &object;
        return n;
    };
    EXPECT_EQ(fills(box), 2); // the box's frame and its inside
    EXPECT_EQ(fills(panel), 1); // only its own image
    boxToggle.setIsOn(true);
    panelToggle.setIsOn(true);
    // Switching on adds one fill to either: the mark inside the box, or the bar on the panel that
    // has its own image.
    EXPECT_EQ(fills(box), 3);
    EXPECT_EQ(fills(panel), 2);
}

} // namespace
} // namespace tovrin
