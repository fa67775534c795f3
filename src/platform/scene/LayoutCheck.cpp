/*
 * Finds layout faults by gathering the controls of the active object tree, each cut to the scroll
 * views around it. Those that cover the canvas or that no sampled tap can reach are dropped. The
 * rest are compared with the canvas edges and then pairwise with each other, and each fault
 * becomes one line of text. Coordinates have their origin at the canvas centre.
 */
#include "platform/scene/LayoutCheck.h"

#include "platform/scene/Button.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Toggle.h"

#include <cmath>
#include <cstdio>

namespace tovrin {

namespace {

// Less than this (in layout units) is rounding, not a fault.
constexpr float kTolerance = 1.0f;
// Points of a control's rectangle tried with the hit test, per side.
constexpr int kSamples = 7;

struct Control {
    const SceneObject* object;
    Rect visible; // its rectangle inside the viewports of the lists around it
};

// A slider counts only while interactable; the other kinds count in either state.
bool isControl(const SceneObject& object)
{
    auto* slider = object.component<Slider>();
    return object.component<Button>() || object.component<Toggle>() || object.component<InputField>()
        || (slider && slider->interactable());
}

void collect(const SceneObject& object, Rect clip, std::vector<Control>& out)
{
    // Leaving here skips the whole subtree, so children of an inactive object are not examined.
    if (!object.activeSelf() || object.pendingDestroy())
        return;
    Rect rect = object.worldRect();
    if (isControl(object)) {
        Rect visible = rect.intersect(clip);
        // A control scrolled out of its list, or showing only a sliver, is left out.
        if (visible.width > kTolerance && visible.height > kTolerance)
            out.push_back({ &object, visible });
    }
    // Narrowed after the object itself was measured, so a scroll view clips its descendants but
    // not itself. `clip` is a by-value copy, so siblings keep the wider one.
    if (object.component<ScrollView>())
        clip = clip.intersect(rect);
    for (auto& child : object.children())
        collect(*child, clip, out);
}

bool isAncestor(const SceneObject* a, const SceneObject* b)
{
    for (auto* p = b->parent(); p; p = p->parent())
        if (p == a)
            return true;
    return false;
}

// Whether a tap somewhere on the control reaches it (or stops at it, for a
// button that is not interactable).
bool reachable(const Scene& scene, const Control& control)
{
    const Rect& r = control.visible;
    for (int i = 0; i < kSamples; ++i)
        for (int j = 0; j < kSamples; ++j) {
            // Samples lie at cell centres, not on edges: a width of 70 gives offsets 5, 15, up to
            // 65.
            Vec2 p { r.x + r.width * (i + 0.5f) / kSamples, r.y + r.height * (j + 0.5f) / kSamples };
            HitResult hit = HitTest::at(scene, p);
            // A tap stopped by a descendant, such as a label inside the button, counts as reaching
            // the control.
            if (hit.target == control.object || hit.stoppedBy == control.object
                || (hit.stoppedBy && isAncestor(control.object, hit.stoppedBy)))
                return true;
        }
    return false;
}

bool coversCanvas(const Rect& r)
{
    return r.width >= kCanvasWidth - kTolerance && r.height >= kCanvasHeight - kTolerance;
}

std::string describe(const Rect& r)
{
    char buffer[96];
    std::snprintf(
        buffer, sizeof buffer, "(%.0f, %.0f)-(%.0f, %.0f)", r.left(), r.bottom(), r.right(), r.top());
    return buffer;
}

} // namespace

std::vector<std::string> LayoutCheck::problems(const Scene& scene)
{
    const Rect canvas { -kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight };
    // Top-level objects start with a practically unlimited clip. Starting from the canvas would
    // cut off the very parts that the canvas check looks for.
    const Rect everywhere { -1e9f, -1e9f, 2e9f, 2e9f };
    std::vector<Control> all;
    for (auto& top : scene.root().children())
        collect(*top, everywhere, all);
    std::vector<Control> shown;
    for (auto& control : all)
        if (!coversCanvas(control.visible) && reachable(scene, control))
            shown.push_back(control);

    std::vector<std::string> out;
    for (auto& c : shown) {
        const Rect& r = c.visible;
        if (r.left() < canvas.left() - kTolerance || r.right() > canvas.right() + kTolerance
            || r.bottom() < canvas.bottom() - kTolerance || r.top() > canvas.top() + kTolerance)
            out.push_back(c.object->path() + " leaves the canvas: " + describe(r));
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const auto& a = shown[i];
            const auto& b = shown[j];
            // A control nested in another shares its area by design, so such pairs are skipped.
            if (isAncestor(a.object, b.object) || isAncestor(b.object, a.object))
                continue;
            Rect both = a.visible.intersect(b.visible);
            // The shared area must exceed the tolerance in both directions: a strip 0.5 wide and
            // 100 high is not reported.
            if (both.width > kTolerance && both.height > kTolerance)
                out.push_back(b.object->path() + " overlaps " + a.object->path() + " at " + describe(both));
        }
    return out;
}

} // namespace tovrin
