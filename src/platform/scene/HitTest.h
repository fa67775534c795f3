#pragma once
// Finds what a tap at a canvas point lands on, against the same geometry the
// display list draws: the topmost active, interactable Button, Toggle,
// InputField or Slider under the point. What is drawn above it may shield it:
// an Image with blocksTaps (a pop-up's panel), a button that is not
// interactable, a scroll view's area outside its viewport, and a DimLayer,
// which lets taps through only inside its cut-outs and only when
// passThroughCutOuts is on. A picture or text inside a button is part of it.
// A view that is closing takes no taps and shields nothing: it is skipped
// with everything in it. A view that is opening (fading in) shields what lies
// below but none of its controls takes a tap before it is fully shown.
//
// Front-ends post the tap as an input event (postTap) and hit-test inside it,
// so the tap meets the scene as it is when input runs (Scene::frame). The
// event remembers the frame the player saw: a control that was shown after
// that frame (one tap of a quick double tap finished a transition and opened
// it) ignores the tap.

#include "platform/scene/Geometry.h"

#include <cstdint>
#include <optional>

namespace tovrin {

class Button;
class InputField;
class Scene;
class SceneObject;
class ScrollView;
class Slider;
class Toggle;

struct HitResult {
    // The object that takes the tap, with the component that does; all null
    // when nothing takes it (empty space, or shielded).
    SceneObject* target = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    InputField* field = nullptr;
    Slider* slider = nullptr;
    // The innermost scroll view whose viewport holds the point, unless
    // something above it shields it; a drag or the wheel moves it.
    ScrollView* scroll = nullptr;
    // The object that stopped the tap (the target, a panel, a dim layer).
    SceneObject* stoppedBy = nullptr;
    // The control under the point was not shown yet, so nothing takes the tap:
    // its view is still fading in, or (tap) it was activated after the frame
    // the tap was made on.
    bool beforeShown = false;
};

class HitTest {
public:
    static HitResult at(const Scene& scene, Vec2 point);
    // Taps what is at the point: clicks the button, flips the toggle, focuses
    // the input field (ending the edit of any other). Returns what it hit.
    // `seenAtFrame` is the scene's frame index when the player tapped; a
    // target activated after it takes nothing. Without it the tap is taken.
    static HitResult tap(Scene& scene, Vec2 point, std::uint64_t seenAtFrame = UINT64_MAX);
    // Posts a tap at the point as an input event of the next frame, stamped
    // with the frame the player saw when tapping (by default the current one).
    static void postTap(Scene& scene, Vec2 point);
    static void postTap(Scene& scene, Vec2 point, std::uint64_t seenAtFrame);
    // A point of the object where a tap reaches it (its middle, or another
    // point when something covers the middle), or none.
    static std::optional<Vec2> reachablePoint(const Scene& scene, const SceneObject& object);
    // The frame since which the object has been shown: the latest activation
    // of it or of an ancestor.
    static std::uint64_t shownSinceFrame(const SceneObject& object);

    // The screen's back or close button, the one Escape presses: of the
    // active, interactable buttons the scene marks as cancel buttons, the
    // last drawn that a tap on its centre would reach; null if none.
    static Button* cancelButton(const Scene& scene);
    // The input field being edited, or null (Scene::editingField).
    static InputField* focusedField(const Scene& scene);
};

} // namespace tovrin
