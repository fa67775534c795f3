/*
 * Flattens the scene tree into draw items with final colours, so that whoever draws them needs no
 * knowledge of components. `build` starts a `Builder` on each top-level object; `visit` works out
 * the inherited `Look`, emits the object's own items and then recurses into its children, which
 * therefore land on top. Colours go through `apply` before they are stored. Each item keeps a raw
 * pointer to its scene object, so a list must not be used to reach objects that have since been
 * destroyed.
 */
#include "platform/scene/DisplayList.h"

#include "platform/scene/Button.h"
#include "platform/scene/DimLayer.h"
#include "platform/scene/Image.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Scrollbar.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Toggle.h"
#include "platform/scene/View.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

namespace {

// How an object's subtree is drawn, inherited from its ancestors.
struct Look {
    float opacity = 1;
    bool pressed = false;
    // Once set, `pressed` and `greyed` are not cleared further down: everything inside a greyed
    // control is greyed too, even a control that is itself interactable.
    bool greyed = false;
    // Effectively no clip: it spans -1e9 to 1e9 on both axes until a scroll view narrows it.
    Rect clip { -1e9f, -1e9f, 2e9f, 2e9f };
};

// The accent of selections: a selected tab's bar, a toggle that is on.
constexpr Color kAccent { 238, 135, 180, 255 };

std::uint8_t clampByte(float v)
{
    // Rounds before clamping, so 191.25 becomes 191 and a value outside 0 to 255 cannot wrap
    // around in the cast.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Shapes and texts are greyed differently: a greyed shape loses its colour,
// a greyed label only fades, so it stays readable on the grey.
enum class Ink { Shape, Label };

Color apply(Color c, const Look& look, Ink ink = Ink::Shape)
{
    float r = c.r, g = c.g, b = c.b, a = c.a * look.opacity;
    if (look.greyed && ink == Ink::Shape) {
        // Takes the luminance and pulls it towards mid-grey 150: white gives 255 * 0.6 + 60 = 213
        // and black gives 60, so both extremes end up as soft greys. An opaque shape's alpha drops
        // to 204.
        float l = 0.3f * r + 0.59f * g + 0.11f * b;
        r = g = b = l * 0.6f + 150 * 0.4f;
        a *= 0.8f;
    } else if (look.greyed) {
        a *= 0.7f;
    }
    // Darkening comes after greying and applies to labels as well as shapes; alpha is left alone.
    if (look.pressed) {
        r *= 0.75f;
        g *= 0.75f;
        b *= 0.75f;
    }
    return { clampByte(r), clampByte(g), clampByte(b), clampByte(a) };
}

bool overlaps(const Rect& a, const Rect& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return a.left() < b.right() && b.left() < a.right() && a.bottom() < b.top() && b.bottom() < a.top();
}

// Holds references to the caller's options and item vector, so both must outlive it. `visit` takes
// its `Look` by value: changes made for one object reach its descendants but never its siblings.
class Builder {
public:
    Builder(const DisplayOptions& options, std::vector<DrawItem>& items)
        : m_options(options)
        , m_items(items)
    { }

    void visit(const SceneObject& object, Look look)
    {
        if (!object.activeSelf() || object.pendingDestroy())
            return;
        // Opacities multiply down the tree: a view at 0.5 inside another at 0.5 draws at 0.25. A
        // fully transparent result drops the whole subtree below.
        for (auto& component : object.components())
            if (auto* view = dynamic_cast<const View*>(component.get()))
                look.opacity *= view->opacity();
        if (look.opacity <= 0.0f)
            return;

        auto* button = object.component<Button>();
        auto* toggle = object.component<Toggle>();
        auto* field = object.component<InputField>();
        bool selectedTab = false;
        if (button || toggle || field) {
            // When an object has several of these components, the button decides first, then the
            // toggle, then the field.
            bool interactable = button ? button->interactable()
                : toggle               ? toggle->interactable()
                                       : field->interactable();
            if (button && button->selected())
                selectedTab = true;
            else if (!interactable)
                look.greyed = true;
            // An interactable control alone can look pressed. The empty check comes first so that
            // no path is compared while nothing is held down.
            if (!m_options.pressedPath.empty() && interactable && object.path() == m_options.pressedPath)
                look.pressed = true;
        }
        // Must happen before `drawOwn` and the children: the text that shows the field's content
        // is found by looking in this stack, whether it sits on this object or deeper.
        if (field && field->focused() && field->textComponent())
            m_focusedFields.push_back(field);

        Rect rect = object.worldRect();
        // An object outside the clip emits nothing itself, but its children are still visited,
        // because they may lie outside its rectangle and inside the clip.
        bool visible = overlaps(rect, look.clip);
        if (visible)
            drawOwn(object, rect, look);
        if (visible && selectedTab) {
            // The selected tab: a lighter plate and a bar along its bottom. A
            // tab drawn as a picture keeps its picture's own shape and colour
            // (a plate would wash it out and show square corners past it).
            auto* image = object.component<Image>();
            if (!image || image->picture().empty())
                fill(object, rect, { 255, 255, 255, 110 }, look, std::min(rect.height, rect.width) * 0.15f);
            // A tab 200 units wide gets an inset of 40, so its bar is 120 wide, centred, and
            // starts 6 units above the bottom edge.
            float inset = rect.width * 0.2f;
            fill(object, { rect.x + inset, rect.y + 6, rect.width - 2 * inset, 8 }, kAccent, look, 4);
        }

        auto* scroll = object.component<ScrollView>();
        if (scroll) {
            // Intersecting with the inherited clip keeps nested scroll views inside their outer
            // viewport. The scroll view's own items were emitted earlier, so they are not subject
            // to this clip.
            look.clip = look.clip.intersect(rect);
            push(DrawKind::PushClip, object, look.clip, {});
        }
        for (auto& child : object.children())
            visit(*child, look);
        // Each PushClip needs its PopClip. The early returns above all come before the push, which
        // keeps the pairs balanced.
        if (scroll)
            push(DrawKind::PopClip, object, look.clip, {});
        // Fields pushed by descendants are already popped here, so the last entry is this field if
        // it was pushed at all.
        if (field && !m_focusedFields.empty() && m_focusedFields.back() == field)
            m_focusedFields.pop_back();
    }

private:
    // The returned reference is valid only until the next push, which may move the vector's
    // storage; callers fill in the item straight away.
    DrawItem& push(DrawKind kind, const SceneObject& object, Rect rect, Color color)
    {
        DrawItem item;
        item.kind = kind;
        item.object = &object;
        item.rect = rect;
        item.color = color;
        m_items.push_back(std::move(item));
        return m_items.back();
    }

    void fill(const SceneObject& object, Rect rect, Color color, const Look& look, float radius = 0)
    {
        Color c = apply(color, look);
        // Tests the final colour, so a fill faded until its alpha rounds to 0 is dropped as well
        // as one with no area.
        if (c.a == 0 || rect.width <= 0 || rect.height <= 0)
            return;
        push(DrawKind::Fill, object, rect, c).cornerRadius = radius;
    }

    // The order of the blocks is the drawing order for components sharing one object: the image
    // lies at the bottom and the text on top.
    void drawOwn(const SceneObject& object, const Rect& rect, const Look& look)
    {
        if (auto* image = object.component<Image>()) {
            if (image->picture().empty()) {
                fill(object, rect, image->color(), look, image->cornerRadius());
            } else {
                Color c = apply(image->color(), look);
                if (c.a > 0) {
                    auto& item = push(DrawKind::Picture, object, rect, c);
                    item.picture = image->picture();
                    item.preserveAspect = image->preserveAspect();
                    item.cornerRadius = image->cornerRadius();
                }
            }
        }
        if (auto* slider = object.component<Slider>()) {
            Rect filled = rect;
            // The clamp keeps the filled part inside the track. With width 300 and value 0.25 it
            // is 75 wide; at value 0 it has no width and `fill` skips it.
            filled.width = rect.width * std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            float radius = std::min(rect.height / 2, 12.0f);
            fill(object, rect, slider->trackColor(), look, radius);
            fill(object, filled, slider->fillColor(), look, radius);
            // A slider that is not interactable gets no knob and reads as a progress bar. The knob
            // is centred on the end of the filled part: for a height of 20 it is 28 across, so at
            // both ends of the range 14 units stick out past the track.
            if (slider->interactable()) {
                float knob = std::max(rect.height * 1.4f, 24.0f);
                Rect r { rect.left() + filled.width - knob / 2, rect.bottom() + rect.height / 2 - knob / 2,
                    knob, knob };
                fill(object, r, { 255, 255, 255, 255 }, look, knob / 2);
                Rect inner { r.x + 4, r.y + 4, knob - 8, knob - 8 };
                fill(object, inner, slider->fillColor(), look, inner.width / 2);
            }
        }
        if (auto* toggle = object.component<Toggle>(); toggle && object.component<Image>()) {
            // A toggle with its own look (a button-like panel) shows "on" as a
            // bar along its bottom edge, leaving its centred label free.
            if (toggle->isOn()) {
                float inset = rect.width * 0.15f;
                fill(object, { rect.x + inset, rect.y + 8, rect.width - 2 * inset, 10 }, kAccent, look, 5);
            }
        } else if (toggle) {
            // A check box at the left of the toggle, its label beside it.
            float side = std::min({ rect.height * 0.8f, rect.width, 64.0f });
            Rect box { rect.left() + 4, rect.bottom() + (rect.height - side) / 2, side, side };
            fill(object, box, { 90, 90, 90, 255 }, look, 6);
            Rect inner { box.x + 4, box.y + 4, side - 8, side - 8 };
            fill(object, inner, { 255, 255, 255, 255 }, look, 4);
            if (toggle->isOn()) {
                // The mark is centred, since 0.22 + 0.56 + 0.22 = 1: in a box of side 40 it starts
                // at 8.8 and is 22.4 wide.
                Rect mark { box.x + side * 0.22f, box.y + side * 0.22f, side * 0.56f, side * 0.56f };
                fill(object, mark, kAccent, look, 3);
            }
        }
        if (auto* bar = object.component<Scrollbar>()) {
            float handle = std::max(rect.height * 0.2f, 20.0f);
            // Value 0 puts the handle at the top and 1 at the bottom. A bar 200 high has a handle
            // of 40 and 160 units of travel, so value 0.25 lowers the handle by 40.
            float top = rect.top() - (rect.height - handle) * std::clamp(bar->value(), 0.0f, 1.0f);
            fill(object, { rect.x, top - handle, rect.width, handle }, { 120, 120, 120, 200 }, look,
                rect.width / 2);
        }
        if (auto* dim = object.component<DimLayer>()) {
            Color c = apply(dim->color(), look);
            if (c.a > 0) {
                // The layer is cut to the clip first, so its pieces already lie inside the
                // enclosing viewport.
                auto& item = push(DrawKind::Dim, object, rect.intersect(look.clip), c);
                item.pieces = DisplayList::subtract(item.rect, dim->cutOutRects());
            }
        }
        if (auto* text = object.component<Text>()) {
            const InputField* owner = nullptr;
            for (auto* field : m_focusedFields)
                if (field->textComponent() == text)
                    owner = field;
            // A focused field's text is emitted even when empty, because its caret must still be
            // shown.
            if (!text->text().empty() || owner) {
                auto runs = text->runs();
                for (auto& run : runs)
                    run.color = apply(run.color, look, Ink::Label);
                auto& item = push(DrawKind::Text, object, rect, apply(text->color(), look, Ink::Label));
                item.runs = std::move(runs);
                item.hAlign = text->horizontalAlign();
                item.vAlign = text->verticalAlign();
                if (owner) {
                    item.caret = true;
                    // The underlined part begins after the field's own text; markup is stripped so
                    // the byte offset matches the visible characters.
                    if (!owner->composition().empty())
                        item.compositionFrom = Text::stripMarkup(owner->text()).size();
                    // An empty run gives the caret a font size and colour when there is no text to
                    // take them from.
                    if (item.runs.empty())
                        item.runs.push_back({ "", text->fontSize(), item.color });
                }
            }
        }
    }

    const DisplayOptions& m_options;
    std::vector<DrawItem>& m_items;
    // The focused fields whose subtrees are being visited, innermost last.
    std::vector<const InputField*> m_focusedFields;
};

} // namespace

DisplayList DisplayList::build(const Scene& scene, const DisplayOptions& options)
{
    DisplayList list;
    // A screen draws a few hundred items: room for them at once instead of
    // moving every item (strings, runs) at each growth.
    list.m_items.reserve(256);
    Builder builder(options, list.m_items);
    // The root itself is not drawn. Each top-level object starts from a fresh `Look`.
    for (auto& top : scene.root().children())
        builder.visit(*top, Look {});
    return list;
}

std::vector<Rect> DisplayList::subtract(const Rect& rect, const std::vector<Rect>& holes)
{
    std::vector<Rect> clipped;
    for (auto& hole : holes) {
        // Holes are cut to the rectangle, so every edge used below lies within it; a hole wholly
        // outside is dropped.
        Rect h = hole.intersect(rect);
        if (h.width > 0 && h.height > 0)
            clipped.push_back(h);
    }
    if (clipped.empty())
        return { rect };
    // Horizontal bands between every hole edge; in each band, the spans of
    // the rectangle that no hole covers.
    std::vector<float> ys { rect.bottom(), rect.top() };
    for (auto& h : clipped) {
        ys.push_back(h.bottom());
        ys.push_back(h.top());
    }
    std::sort(ys.begin(), ys.end());
    // Holes sharing an edge would otherwise produce bands of zero height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> out;
    // For a 100 x 100 rectangle at the origin and a hole from x 20 to 60 and y 30 to 50, the bands
    // are 0-30, 30-50 and 50-100. The outer two stay whole; the middle one yields spans 0-20 and
    // 60-100, four pieces in all.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        float y0 = ys[i], y1 = ys[i + 1];
        std::vector<std::pair<float, float>> covered;
        // Every hole edge is a band edge, so a hole either covers a band's full height or misses
        // it.
        for (auto& h : clipped)
            if (h.bottom() <= y0 && h.top() >= y1)
                covered.push_back({ h.left(), h.right() });
        std::sort(covered.begin(), covered.end());
        float x = rect.left();
        for (auto& [l, r] : covered) {
            if (l > x)
                out.push_back({ x, y0, l - x, y1 - y0 });
            // `max` handles overlapping and nested holes: after 10-50, a hole at 20-30 must not
            // move `x` back to 30.
            x = std::max(x, r);
        }
        if (x < rect.right())
            out.push_back({ x, y0, rect.right() - x, y1 - y0 });
    }
    return out;
}

} // namespace tovrin
