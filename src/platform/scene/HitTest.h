#pragma once
// Finds what a tap at a canvas point lands on, against the same geometry the
// display list draws: the topmost active, interactable Button, Toggle,
// InputField or Slider under the point. What is drawn above it may shield it:
// an Image with blocksTaps (a pop-up's panel), a button that is not
// interactable, a scroll view's area outside its viewport, and a DimLayer,
// which lets taps through only inside its cut-outs and only when
// passThroughCutOuts is on. A picture or text inside a button is part of it.
//
// Front-ends post the tap as an input event and hit-test inside it, so the
// tap meets the scene as it is when input runs (Scene::frame).

#include "platform/scene/Geometry.h"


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
};

class HitTest {
public:
    static HitResult at(const Scene& scene, Vec2 point);
    // Taps what is at the point: clicks the button, flips the toggle, focuses
    // the input field (ending the edit of any other). Returns what it hit.
    static HitResult tap(Scene& scene, Vec2 point);

    // The screen's back or close button, the one Escape presses: of the
    // active, interactable buttons the scene marks as cancel buttons, the
    // last drawn that a tap on its centre would reach; null if none.
    static Button* cancelButton(const Scene& scene);
    // The input field being edited, or null (Scene::editingField).
    static InputField* focusedField(const Scene& scene);
};

} // namespace tovrin
