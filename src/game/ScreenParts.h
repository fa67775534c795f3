#pragma once
// Small null-tolerant helpers the screens use on the objects they
// looked up by name. A scene that lacks an object is a data fault: the screen
// logs it once when it looks the object up and then simply skips it, so a
// broken scene shows less instead of crashing. `tovrin lint` reports the
// missing names before play (ChoiceSceneCheck).

#include <functional>
#include <string>
#include <string_view>

namespace tovrin {
class Button;
class Log;
class SceneObject;
} // namespace tovrin

namespace tovrin::game {

class ScreenParts {
public:
    // The direct child of `parent` with that name, or null. A missing child is
    // logged as "<screen>: no object <parent path>/<name>" when `log` is given.
    static SceneObject* child(SceneObject* parent, std::string_view name, Log* log, std::string_view screen);

    // The first descendant of `root` with that name, in scene order, or null
    // (logged like child()).
    static SceneObject* descendant(
        SceneObject* root, std::string_view name, Log* log, std::string_view screen);

    // Activates or deactivates `object` when it is not in that state already.
    static void setActive(SceneObject* object, bool active);
    // The button of `object`, or null.
    static Button* button(SceneObject* object);
    // Sets the text of `object`'s text element; nothing when it has none.
    static void setText(SceneObject* object, std::string text);
    // Replaces the click listeners added in code by `listener`.
    static void rewire(SceneObject* object, std::function<void()> listener);
    static void setInteractable(SceneObject* object, bool on);
};

} // namespace tovrin::game
