/*
 * Draws fixture scenes without a window and checks the pixels that come out. Tests load a scene,
 * make a renderer, draw, and then compare pixels with the layout, the hit test or a second
 * drawing. Places are given in canvas units with the origin in the middle and y growing upwards,
 * and the renderer's transform turns them into pixels at half scale. A change to the scene shows
 * in the pixels only after another draw, so the order of change, frame and draw matters in these
 * tests.
 */
#include "frontend/sdl/FontLocator.h"
#include "frontend/sdl/OffscreenRenderer.h"
#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/Image.h"
#include "platform/scene/InputField.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "support/FrontendFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace tovrin {
namespace {

// The canvas at half size: 540 x 960 pixels.
std::unique_ptr<OffscreenRenderer> makeRenderer()
{
    std::string problem;
    auto font = FontLocator::find("", problem);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form.
    // The code therefore goes on after a failure, and value_or below keeps an empty result from
    // being dereferenced.
    EXPECT_TRUE(font) << problem;
    SdlRendererOptions options;
    options.fontPath = font.value_or("");
    options.pictureFolder = frontendFixture("data/images");
    auto renderer = std::make_unique<OffscreenRenderer>(540, 960, options);
    EXPECT_TRUE(renderer->ok()) << renderer->error();
    return renderer;
}

bool isInk(Color c)
{
    // One dark channel is enough, so coloured text counts as well: pure red (255, 0, 0) passes by
    // its green and blue. A pale edge pixel such as (200, 200, 200) does not count.
    return c.r < 160 || c.g < 160 || c.b < 160;
}

// The pixels of a canvas rectangle that are not background white.
struct Ink {
    int count = 0;
    // The bounds start inside out, so the first ink pixel replaces all four. With no ink they stay
    // that way and height() is hugely negative, so check count before relying on it.
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    int red = 0;
    int height() const { return bottom - top + 1; }
};

Ink inkIn(const OffscreenRenderer& r, const Rect& rect)
{
    // The rectangle comes in canvas units, while the bounds in the result are pixels of the whole
    // drawing, not offsets from the rectangle's corner.
    PixelRect p = r.renderer().transform().toPixels(rect);
    Ink ink;
    for (int y = p.y; y < p.y + p.h; ++y) {
        for (int x = p.x; x < p.x + p.w; ++x) {
            Color c = r.pixel(x, y);
            if (!isInk(c))
                continue;
            ++ink.count;
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            // Stricter than isInk: the soft edge of a red letter, blended with white, is ink but
            // soon has too much green and blue to count as red.
            if (c.r > 200 && c.g < 90 && c.b < 90)
                ++ink.red;
        }
    }
    return ink;
}

// Finds the text item drawn for the object at this path, or null if there is none. The pointer
// leads into the list, so the list has to outlive it.
const DrawItem* textItem(const DisplayList& list, const std::string& path)
{
    for (auto& item : list.items())
        if (item.kind == DrawKind::Text && item.object->path() == path)
            return &item;
    return nullptr;
}

TEST(OffscreenRender, ATextWrapsInsideItsBoxByTheLineBreakingRules)
{
    auto scene = loadFrontendFixture("texts.json");
    auto r = makeRenderer();
    r->draw(*scene);
    Rect box = scene->findPath("/Canvas/Box")->worldRect();

    DisplayList list = DisplayList::build(*scene);
    TextLayoutResult layout = r->renderer().layoutText(*textItem(list, "/Canvas/Box"));
    // Three lines mean at least two breaks to check, and make lines.back() below valid.
    ASSERT_GE(layout.lines.size(), 3u);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i].text;
        EXPECT_LE(layout.lines[i].width, box.width + 0.5f) << line;
        // Lines are UTF-8, so the first and last characters are decoded rather than taken as
        // bytes. decode moves pos forward; the loop starts again from 0 and keeps the last
        // character it meets.
        size_t pos = 0;
        char32_t first = TextLayout::decode(line, pos);
        char32_t last = 0;
        for (pos = 0; pos < line.size();)
            last = TextLayout::decode(line, pos);
        // The first line begins where the text begins, not at a break, so the rule for line
        // beginnings does not apply to it.
        if (i > 0) {
            EXPECT_FALSE(TextLayout::mayNotBeginLine(first))
                << "line " << i << " begins with a mark: " << line;
        }
        EXPECT_FALSE(TextLayout::mayNotEndLine(last))
            << "line " << i << " ends with an opening mark: " << line;
    }

    // Ink inside the box, none beside it or below it.
    EXPECT_GT(inkIn(*r, box).count, 500);
    // The strip runs from the box to the canvas's right edge, which is kCanvasWidth / 2 because x
    // is 0 in the middle. The gap of 2 units is one pixel, which keeps the box's own rounded edge
    // out of the count.
    Rect right { box.right() + 2, box.bottom(), kCanvasWidth / 2 - box.right() - 2, box.height };
    // y grows upwards, so below the box means smaller y: this covers 300 to 2 units under its
    // bottom edge.
    Rect below { box.left(), box.bottom() - 300, box.width, 298 };
    EXPECT_EQ(inkIn(*r, right).count, 0);
    EXPECT_EQ(inkIn(*r, below).count, 0);
    // The lines drawn are the lines laid out: one band of ink per line.
    Ink ink = inkIn(*r, box);
    // Dividing by the scale turns pixels back into canvas units: 100 pixels of ink at half scale
    // are 200 units.
    float drawnHeight = (ink.bottom - ink.top + 1) / r->renderer().transform().scale();
    // Ink no taller than all lines but the last would mean a line was not drawn; ink taller than
    // the layout would mean the lines were spaced wider than they were measured.
    EXPECT_GT(drawnHeight, layout.height - layout.lines.back().height);
    EXPECT_LE(drawnHeight, layout.height);
}

TEST(OffscreenRender, SizeAndColourMarkupChangeWhatIsDrawn)
{
    auto scene = loadFrontendFixture("texts.json");
    auto r = makeRenderer();
    r->draw(*scene);
    Ink plain = inkIn(*r, scene->findPath("/Canvas/Plain")->worldRect());
    Ink big = inkIn(*r, scene->findPath("/Canvas/Big")->worldRect());
    Ink red = inkIn(*r, scene->findPath("/Canvas/Red")->worldRect());
    ASSERT_GT(plain.count, 0);
    EXPECT_GT(big.height(), plain.height() * 2.5);
    // Ink grows with the area: 2.5 times the height gives about 6.25 times the pixels, so 5 leaves
    // room for soft edges.
    EXPECT_GT(big.count, plain.count * 5);
    EXPECT_EQ(plain.red, 0);
    EXPECT_GT(red.red, red.count / 2);
    // The same letter in the same size: about the same ink, in another colour.
    EXPECT_NEAR(red.height(), plain.height(), 2);
}

TEST(OffscreenRender, ACutOutLeavesItsRectangleUndimmed)
{
    auto scene = loadFrontendFixture("popup.json");
    // The pop-up starts out active in this fixture, and would otherwise be part of the drawing
    // that the dimmed one is compared with.
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    auto r = makeRenderer();
    r->draw(*scene);
    Color playBefore = r->pixelAt({ -200, 450 });
    Color quizBefore = r->pixelAt({ -200, -40 });
    // Pins the point to the button's own colour, so that the later comparison cannot pass on mere
    // background.
    EXPECT_EQ(playBefore, (Color { 0xee, 0x87, 0xb4, 255 }));

    scene->findPath("/Canvas/Tutorial")->SetActive(true);
    r->draw(*scene);
    EXPECT_EQ(r->pixelAt({ -200, 450 }), playBefore) << "inside the cut-out";
    Color quizDimmed = r->pixelAt({ -200, -40 });
    // #000000a0 over the button: each channel at (255 - 160) / 255 of itself.
    EXPECT_NEAR(quizDimmed.r, quizBefore.r * 95 / 255, 2);
    // For example, a channel of 238 falls to 238 × 95 / 255 = 88; the 2 allows for rounding in the
    // blend.
    EXPECT_NEAR(quizDimmed.b, quizBefore.b * 95 / 255, 2);
    Color corner = r->pixelAt({ 500, 900 });
    // Even pure white falls to 95 under the layer, so 110 is enough for whatever lies in the
    // corner.
    EXPECT_LT(corner.r, 110) << "the rest of the screen is dimmed too";
    // The hint, drawn above the layer, is not dimmed: white ink in its box.
    Rect hint = scene->findPath("/Canvas/Tutorial/Hint")->worldRect();
    PixelRect p = r->renderer().transform().toPixels(hint);
    int white = 0;
    for (int y = p.y; y < p.y + p.h; ++y)
        for (int x = p.x; x < p.x + p.w; ++x)
            if (r->pixel(x, y).r > 240 && r->pixel(x, y).g > 240)
                ++white;
    // A white pixel under the layer would be about 95, so values above 240 can only have been
    // drawn after it.
    EXPECT_GT(white, 100);
}

TEST(OffscreenRender, ATapLandsOnWhatIsDrawnOnTop)
{
    auto scene = loadFrontendFixture("popup.json");
    auto r = makeRenderer();
    r->draw(*scene);
    int quiz = 0, close = 0;
    scene->findPath("/Canvas/Home/QuizButton")->component<Button>()->onClick.AddListener([&] { ++quiz; });
    scene->findPath("/Canvas/PopUp/Panel/CloseButton")->component<Button>()->onClick.AddListener([&] {
        ++close;
    });

    // Where the quiz button lies, the pop-up's white panel is drawn, and takes the tap.
    Vec2 quizPoint { 200, -40 };
    EXPECT_EQ(r->pixelAt(quizPoint), (Color { 255, 255, 255, 255 }));
    HitTest::tap(*scene, quizPoint);
    EXPECT_EQ(quiz, 0);
    // The close button is drawn there, and is what a tap there reaches.
    Vec2 closePoint { -120, -170 };
    EXPECT_EQ(r->pixelAt(closePoint), (Color { 0x99, 0x99, 0x99, 255 }));
    HitTest::tap(*scene, closePoint);
    EXPECT_EQ(close, 1);

    scene->findPath("/Canvas/PopUp")->SetActive(false);
    r->draw(*scene);
    EXPECT_EQ(r->pixelAt(quizPoint), (Color { 0x87, 0xb4, 0xee, 255 }));
    // The same point that gave no click before now gives one, which shows that the pop-up held the
    // first tap back and not a button that never answers.
    HitTest::tap(*scene, quizPoint);
    EXPECT_EQ(quiz, 1);
}

TEST(OffscreenRender, TheCompositionIsDrawnUnderlinedInsideTheField)
{
    auto scene = loadFrontendFixture("data/scene/game.json");
    auto* field = scene->findPath("/Canvas/StartTitle/Name")->component<InputField>();
    // Focus is set before both captures, so whatever it changes in the field's look is in both and
    // cancels out.
    field->setFocused(true);
    auto r = makeRenderer();
    auto capture = [&] {
        r->draw(*scene);
        std::vector<Color> pixels;
        for (int y = 0; y < r->height(); ++y)
            for (int x = 0; x < r->width(); ++x)
                pixels.push_back(r->pixel(x, y));
        return pixels;
    };
    field->setText("ヒサメさま");
    auto committed = capture();
    // Committed text and composition together spell the same five letters as before, so the glyphs
    // should fall on the same pixels.
    field->setText("ヒサ");
    field->setComposition("メさま");
    auto composing = capture();

    // The same letters; only the underline below the composed part differs.
    Rect box = scene->findPath("/Canvas/StartTitle/Name")->worldRect();
    PixelRect p = r->renderer().transform().toPixels(box);
    int top = 1 << 30, bottom = -1, left = 1 << 30;
    int differing = 0;
    for (int y = 0; y < r->height(); ++y) {
        for (int x = 0; x < r->width(); ++x) {
            if (committed[y * r->width() + x] == composing[y * r->width() + x])
                continue;
            ++differing;
            EXPECT_TRUE(x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) << x << "," << y;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
        }
    }
    ASSERT_GT(differing, 40);
    EXPECT_LE(bottom - top, 3) << "a thin line";
    // It starts after "ヒサ" (two letters of 42 units at half scale), not at the field's left.
    float letters
        = (left - (p.x + 20 * r->renderer().transform().scale())) / (42 * r->renderer().transform().scale());
    // At half scale a letter is 21 pixels wide and the text starts 10 pixels into the field. With
    // the field's left at 100, an underline starting at 152 gives (152 - 110) / 21 = 2 letters.
    EXPECT_NEAR(letters, 2, 0.3);

    // The input method's candidate window goes under the word being composed,
    // not at the field's left edge.
    auto caret = r->renderer().caretRect();
    ASSERT_TRUE(caret.has_value());
    PixelRect c = r->renderer().transform().toPixels(*caret);
    EXPECT_NEAR(c.x, left, 2);
    EXPECT_NEAR(c.w / (42 * r->renderer().transform().scale()), 3, 0.3) << "the three letters being composed";
    field->setFocused(false);
    r->draw(*scene);
    EXPECT_FALSE(r->renderer().caretRect().has_value());
}

TEST(OffscreenRender, NothingIsRedrawnOnAnIdleScreen)
{
    auto scene = loadFrontendFixture("popup.json");
    auto r = makeRenderer();
    SdlRenderer& renderer = r->renderer();
    EXPECT_TRUE(renderer.drawIfChanged(*scene));
    // Two seconds of frames: time passing in the scene must not count as a change by itself.
    for (int i = 0; i < 120; ++i) {
        scene->frame(1.0 / 60);
        EXPECT_FALSE(renderer.drawIfChanged(*scene)) << "frame " << i;
    }
    EXPECT_EQ(renderer.drawCount(), 1u);

    // Setting what is already there changes nothing visible.
    auto* title = scene->findPath("/Canvas/Home/Title")->component<Text>();
    title->setText(title->text());
    scene->frame(1.0 / 60);
    EXPECT_FALSE(renderer.drawIfChanged(*scene));

    title->setText("ようこそ");
    scene->frame(1.0 / 60);
    EXPECT_TRUE(renderer.drawIfChanged(*scene));
    // The draw just before used up the change, so asking again without a new one draws nothing.
    EXPECT_FALSE(renderer.drawIfChanged(*scene));
    renderer.invalidate(); // the window was exposed, or a button pressed
    EXPECT_TRUE(renderer.drawIfChanged(*scene));
    // The first drawing, the new title and the invalidate; the calls that returned false did not
    // count.
    EXPECT_EQ(renderer.drawCount(), 3u);
}

// The fixture's 64-pixel emblem on the quiz button, drawn larger than its file.
void showEmblem(Scene& s)
{
    // The pop-up's panel lies over the quiz button and would hide the emblem.
    s.findPath("/Canvas/PopUp")->SetActive(false);
    auto* image = s.findPath("/Canvas/Home/QuizButton")->component<Image>();
    image->setColor(Color { 255, 255, 255, 255 });
    image->setPicture("emblem");
}

// A renderer that redraws only what changed leaves the same pixels as a
// whole drawing of the changed screen, and draws less than the whole canvas
// for a small change.
TEST(OffscreenRender, RedrawingOnlyWhatChangedLeavesTheSamePixelsAsAWholeDrawing)
{
    struct Case {
        const char* name;
        std::function<void(Scene&, DisplayOptions&)> change;
        bool small; // drawn in less than a tenth of the canvas
        // Optional setup that belongs to the first drawing rather than to the change; left out, it
        // is an empty function, which tests false.
        std::function<void(Scene&)> before = {};
    };

    const Case cases[] = {
        { "a text changes",
            [](Scene& s, DisplayOptions&) {
                s.findPath("/Canvas/Home/Title")->component<Text>()->setText("ようこそ、ヒサメ");
            },
            false },
        { "a text blinks out",
            [](Scene& s, DisplayOptions&) {
                auto* text = s.findPath("/Canvas/PopUp/Panel/Message")->component<Text>();
                Color c = text->color();
                // The text stays in the scene but becomes invisible, so what lies under it has to
                // be painted again where it stood.
                c.a = 0;
                text->setColor(c);
            },
            true },
        { "a pop-up closes", [](Scene& s, DisplayOptions&) { s.findPath("/Canvas/PopUp")->SetActive(false); },
            false },
        { "a button moves",
            [](Scene& s, DisplayOptions&) {
                auto* button = s.findPath("/Canvas/Home/PlayButton");
                Vec2 at = button->localPosition();
                // Both the old and the new place need redrawing. The odd distances come to 18.5
                // and 11.5 pixels at half scale, so the edges do not move by whole pixels.
                button->setLocalPosition({ at.x + 37, at.y - 23 });
            },
            false },
        { "a list scrolls under its clip",
            [](Scene& s, DisplayOptions&) {
                s.findPath("/Canvas/PopUp")->SetActive(false);
                s.findPath("/Canvas/Home/List")->component<ScrollView>()->scrollBy(45);
            },
            false },
        { "a button is held down",
            [](Scene&, DisplayOptions& d) { d.pressedPath = "/Canvas/PopUp/Panel/CloseButton"; }, true },
        { "a picture appears on a button", [](Scene& s, DisplayOptions&) { showEmblem(s); }, false },
        { "a label changes over a picture drawn larger than its file",
            [](Scene& s, DisplayOptions&) {
                // The redrawn part contains a piece of an enlarged picture, which must get the
                // same pixels as when the picture is drawn in full.
                s.findPath("/Canvas/Home/QuizButton/Text")->component<Text>()->setText("クイズに挑戦");
            },
            false, showEmblem },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = loadFrontendFixture("popup.json");
        if (c.before) {
            c.before(*scene);
            scene->frame(0);
        }
        std::string problem;
        SdlRendererOptions options;
        options.fontPath = FontLocator::find("", problem).value_or("");
        options.pictureFolder = frontendFixture("data/images");
        options.keepsPixels = true;
        OffscreenRenderer partial(540, 960, options);
        ASSERT_TRUE(partial.ok()) << partial.error();
        DisplayOptions display;
        ASSERT_TRUE(partial.drawIfChanged(*scene, display));
        EXPECT_FALSE(partial.renderer().drawnArea()) << "the first drawing is whole";

        c.change(*scene, display);
        scene->frame(0);
        // The pressed path is in the display options and not in the scene, so the renderer is told
        // to look again.
        partial.renderer().markChanged(); // as the window does when the pointer presses
        ASSERT_TRUE(partial.drawIfChanged(*scene, display));
        auto area = partial.renderer().drawnArea();
        ASSERT_TRUE(area) << "the whole canvas was drawn again";
        if (c.small) {
            EXPECT_LT(area->w * area->h, 540 * 960 / 10) << area->w << " x " << area->h;
        }

        // A fresh renderer has no earlier pixels to keep, so its drawing serves as the reference.
        auto whole = makeRenderer();
        whole->draw(*scene, display);
        // Counts every differing pixel but reports only the first three, so a bad area does not
        // flood the output.
        int differ = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x)
                if (partial.pixel(x, y) != whole->pixel(x, y) && differ++ < 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " differs";
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
} // namespace tovrin
