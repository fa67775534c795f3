/*
 * Resolves a canvas point to a control by walking the scene in reverse drawing order until
 * something takes or shields the tap. `at` only looks; `tap` acts on its result, and `postTap`
 * defers that to the scene's event queue. `reachablePoint` and `cancelButton` check their
 * candidates through `at` as well, so one set of shielding rules governs them all.
 */
#include "platform/scene/HitTest.h"

#include "platform/scene/Button.h"
#include "platform/scene/DimLayer.h"
#include "platform/scene/Image.h"
#include "platform/scene/InputField.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/scene/View.h"

#include <algorithm>
#include <vector>

namespace tovrin {

namespace {

// The nearest ancestor-or-self that takes taps, and whether it can now.
struct Owner {
    SceneObject* object = nullptr;
    bool interactable = false;
};

// State of a single search. `stopped` ends the recursion at every level, so the first `stop` is
// final.
struct Walk {
    Vec2 point;
    HitResult result;
    bool stopped = false;

    // Visits in reverse drawing order: children last to first, then the
    // object itself, so the first thing found is the topmost.
    void visit(SceneObject& object, Owner owner, ScrollView* scroll, bool insideClip)
    {
        if (stopped || !object.activeSelf() || object.pendingDestroy())
            return;
        if (auto* view = object.component<View>(); view && view->isClosing())
            return;
        Rect rect = object.worldRect();
        bool here = rect.contains(point);

        auto* button = object.component<Button>();
        auto* toggle = object.component<Toggle>();
        auto* field = object.component<InputField>();
        auto* slider = object.component<Slider>();
        // A slider that is not interactable does not become an owner: inside a button it leaves
        // the button as the owner.
        if (button || toggle || field || (slider && slider->interactable())) {
            bool interactable = button ? button->interactable()
                : toggle               ? toggle->interactable()
                : field                ? field->interactable()
                                       : true;
            // Replaces any outer control for the whole subtree, so a label belongs to the nearest
            // control around it.
            owner = { &object, interactable };
        }
        auto* ownScroll = object.component<ScrollView>();
        // A scroll view's children can be hit only while the point is in its viewport. Other
        // objects do not limit their children, which may be hit outside the parent's rectangle.
        bool childrenInside = insideClip && (!ownScroll || here);
        ScrollView* childScroll = ownScroll ? ownScroll : scroll;

        for (size_t i = object.childCount(); i-- > 0;) {
            visit(*object.child(i), owner, childScroll, childrenInside);
            if (stopped)
                return;
        }
        if (!insideClip || !here)
            return;

        if (auto* dim = object.component<DimLayer>()) {
            bool inCutOut = false;
            for (auto& cut : dim->cutOutRects())
                if (cut.contains(point))
                    inCutOut = true;
            // A tap let through a cut-out still meets the checks below, in case the same object
            // carries something else that blocks.
            if (!(inCutOut && dim->passThroughCutOuts())) {
                stop(object, nullptr, scroll);
                return;
            }
        }
        bool takes = owner.object == &object;
        bool blocks = false;
        if (auto* image = object.component<Image>())
            blocks = image->blocksTaps();
        if (object.component<Text>() && owner.object)
            blocks = true; // a button's label is part of the button
        if (ownScroll)
            blocks = true;
        // The rectangle tested is this object's own, so a label reaching past its button's edge
        // still taps the button. An owner that is not interactable stops the tap with no target,
        // so nothing behind it is hit.
        if (takes || (blocks && owner.object)) {
            stop(object, owner.interactable ? owner.object : nullptr, ownScroll ? ownScroll : scroll);
            return;
        }
        if (blocks)
            stop(object, nullptr, ownScroll ? ownScroll : scroll);
    }

    void stop(SceneObject& by, SceneObject* target, ScrollView* scroll)
    {
        stopped = true;
        result.stoppedBy = &by;
        // Recorded even without a target, so a drag can scroll from a spot where no control takes
        // the tap.
        result.scroll = scroll;
        if (!target)
            return;
        result.target = target;
        result.button = target->component<Button>();
        result.toggle = target->component<Toggle>();
        result.field = target->component<InputField>();
        result.slider = target->component<Slider>();
    }
};

void collectCancelButtons(SceneObject& object, std::vector<Button*>& found)
{
    if (!object.activeSelf() || object.pendingDestroy())
        return;
    if (auto* view = object.component<View>(); view && view->isClosing())
        return;
    if (auto* button = object.component<Button>(); button && button->isCancel() && button->interactable())
        found.push_back(button);
    for (auto& child : object.children())
        collectCancelButtons(*child, found);
}

} // namespace

HitResult HitTest::at(const Scene& scene, Vec2 point)
{
    Walk walk;
    walk.point = point;
    // The result hands out non-const pointers, hence the cast; the search itself changes nothing
    // in the scene.
    auto& root = const_cast<SceneObject&>(scene.root());
    for (size_t i = root.childCount(); i-- > 0 && !walk.stopped;)
        walk.visit(*root.child(i), {}, nullptr, true);
    HitResult result = walk.result;
    // A control on a view that is still fading in is not shown yet: the view
    // stops the tap (it is drawn over what lies below) but nothing takes it.
    for (auto* o = result.target; o; o = o->parent())
        if (auto* view = o->component<View>(); view && view->isOpening()) {
            result.target = nullptr;
            result.button = nullptr;
            result.toggle = nullptr;
            result.field = nullptr;
            result.slider = nullptr;
            result.beforeShown = true;
            break;
        }
    return result;
}

HitResult HitTest::tap(Scene& scene, Vec2 point, std::uint64_t seenAtFrame)
{
    HitResult hit = at(scene, point);
    // A control activated in the very frame the player saw is accepted: activated at 12 and seen
    // at 12 is taken, seen at 11 is not. Returning here also leaves a current edit untouched.
    if (hit.target && shownSinceFrame(*hit.target) > seenAtFrame) {
        hit.beforeShown = true;
        return hit;
    }
    InputField* focused = focusedField(scene);
    // Tapping anything but the focused field, empty space included, ends its edit. This comes
    // before the click, whose handlers may destroy the scene.
    if (focused && focused != hit.field)
        focused->endEdit(EditEnd::FocusLost);
    // A slider is only reported in the result. After a click nothing here touches the scene again,
    // and the pointers in the returned hit may no longer be valid.
    if (hit.button)
        hit.button->click();
    else if (hit.toggle)
        hit.toggle->click();
    else if (hit.field)
        hit.field->beginEdit();
    return hit;
}

void HitTest::postTap(Scene& scene, Vec2 point)
{
    postTap(scene, point, scene.frameIndex());
}

void HitTest::postTap(Scene& scene, Vec2 point, std::uint64_t seenAtFrame)
{
    // The scene is captured by reference, and the hit test runs when the event does, not when it
    // is posted.
    scene.post([&scene, point, seenAtFrame] { tap(scene, point, seenAtFrame); });
}

std::optional<Vec2> HitTest::reachablePoint(const Scene& scene, const SceneObject& object)
{
    Rect rect = object.worldRect();
    // Fractions of the rectangle: the middle, then left, right, upper and lower. With x 100 and
    // width 200, 0.2 gives x 140. An object reachable only between these five points yields none.
    for (Vec2 f : { Vec2 { 0.5f, 0.5f }, Vec2 { 0.2f, 0.5f }, Vec2 { 0.8f, 0.5f }, Vec2 { 0.5f, 0.8f },
             Vec2 { 0.5f, 0.2f } }) {
        Vec2 p { rect.x + rect.width * f.x, rect.y + rect.height * f.y };
        if (at(scene, p).target == &object)
            return p;
    }
    return std::nullopt;
}

std::uint64_t HitTest::shownSinceFrame(const SceneObject& object)
{
    std::uint64_t since = 0;
    // A button activated at frame 5 on a screen activated at frame 9 has been shown since 9.
    for (auto* o = &object; o; o = o->parent())
        since = std::max(since, o->activatedFrame());
    return since;
}

Button* HitTest::cancelButton(const Scene& scene)
{
    std::vector<Button*> found;
    for (auto& top : scene.root().children())
        collectCancelButtons(*top, found);
    // The last drawn first; one that a pop-up or a dim layer covers is not
    // the screen the player is looking at.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (at(scene, (*it)->object().worldRect().center()).button == *it)
            return *it;
    return nullptr;
}

InputField* HitTest::focusedField(const Scene& scene)
{
    return scene.editingField();
}

} // namespace tovrin
