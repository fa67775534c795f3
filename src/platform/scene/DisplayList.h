#pragma once
// What the active scene looks like, as a flat list of things to draw in
// drawing order: filled rectangles, pictures, texts in their boxes, dim
// layers with their cut-outs taken out, and the clip rectangles of scroll
// views. Every front-end draws (or reads) the same list, so the window, the
// screenshots and the tests agree on what is shown.
//
// Toggles are drawn as a check box at their left, or, when they have an
// Image of their own, as that image with a bar along its bottom while on.
// Looks are resolved here: a view's opacity multiplies the alpha of its whole
// subtree, a button that is not interactable is drawn greyed, and the button
// the pointer holds down is drawn pressed (darker). Coordinates are canvas
// units (origin at the centre, y up), as SceneObject::worldRect gives them.

#include "platform/scene/Geometry.h"
#include "platform/scene/Text.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tovrin {

class Scene;
class SceneObject;

enum class DrawKind {
    Fill, // `rect` filled with `color`, rounded by `cornerRadius`
    Picture, // the data set's picture `picture` in `rect`, tinted by `color`
    Text, // `runs` wrapped and aligned inside `rect`
    Dim, // `pieces` (the layer's rectangle less its cut-outs) filled with `color`
    PushClip, // from here on, draw only inside `rect` (and any enclosing clip)
    PopClip, // ends the innermost clip
};

struct DrawItem {
    DrawKind kind = DrawKind::Fill;
    const SceneObject* object = nullptr;
    Rect rect;
    Color color;
    float cornerRadius = 0;
    // Picture.
    std::string picture;
    bool preserveAspect = true;
    // Text: the runs with their final colours (opacity and greying applied).
    std::vector<TextRun> runs;
    HorizontalAlign hAlign = HorizontalAlign::Center;
    VerticalAlign vAlign = VerticalAlign::Middle;
    // The text of a focused input field: a caret after it, and the part from
    // `compositionFrom` (bytes of the text without markup) underlined, being
    // composed by the input method.
    bool caret = false;
    size_t compositionFrom = std::string::npos;
    // Dim.
    std::vector<Rect> pieces;
    bool operator==(const DrawItem&) const = default;
};

struct DisplayOptions {
    // The path of the button (or toggle) the pointer holds down; drawn pressed.
    std::string pressedPath;
};

class DisplayList {
public:
    // Walks the active tree in drawing order (parents before children,
    // siblings in scene order).
    static DisplayList build(const Scene& scene, const DisplayOptions& options = {});

    const std::vector<DrawItem>& items() const { return m_items; }
    size_t size() const { return m_items.size(); }
    bool operator==(const DisplayList&) const = default;

    // `rect` less `holes`, as disjoint rectangles (how a dim layer is filled).
    static std::vector<Rect> subtract(const Rect& rect, const std::vector<Rect>& holes);

private:
    std::vector<DrawItem> m_items;
};

} // namespace tovrin
