#pragma once
// Keeps a front-end's text input (the platform's input method) in line with
// the scene: on exactly while a field is being edited, restarted when another
// field takes over, and with the candidate window at the caret. A front-end
// calls update() after each frame and drawing and does what it answers; the
// rules of when an edit ends live in InputField, so every front-end follows
// the same ones.

#include "platform/scene/Geometry.h"

#include <optional>

namespace tovrin {

class InputField;
class Scene;

struct TextInputChange {
    bool stop = false; // turn text input off (first, when both are set)
    bool start = false; // turn text input on
    // Move the candidate window to this rectangle (canvas units).
    std::optional<Rect> caret;
    bool any() const { return stop || start || caret; }
};

class TextInputTracker {
public:
    // `caret`: where the edited field's caret was drawn (nothing if unknown).
    TextInputChange update(const Scene& scene, std::optional<Rect> caret);
    // Whether the front-end's text input is on after the last update.
    bool active() const { return m_field != nullptr; }

private:
    // Compared only, never dereferenced: the field may be gone.
    const InputField* m_field = nullptr;
    const Scene* m_scene = nullptr;
    std::optional<Rect> m_caret;
};

} // namespace tovrin
