/*
 * Looks up scene objects by name and changes their state, text or buttons, with null accepted for
 * the object throughout. A failed lookup gives null, which can go straight into the other helpers,
 * so screens need no checks between the steps.
 */
#include "game/ScreenParts.h"

#include "platform/scene/Button.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Text.h"
#include "platform/services/Log.h"

namespace tovrin::game {

SceneObject* ScreenParts::child(SceneObject* parent, std::string_view name, Log* log, std::string_view screen)
{
    SceneObject* found = parent ? parent->Find(name) : nullptr;
    // A null parent is passed over in silence, so one missing object does not also log an error
    // for each child sought under it.
    if (!found && log && parent)
        log->error(std::string(screen) + ": no object " + parent->path() + "/" + std::string(name));
    return found;
}

namespace {

// Searches depth first, and root itself is not compared. If the first child A contains an X and
// the second child is itself named X, the one inside A is found.
SceneObject* firstNamed(SceneObject& root, std::string_view name)
{
    for (auto& c : root.children()) {
        if (c->name() == name)
            return c.get();
        if (auto* found = firstNamed(*c, name))
            return found;
    }
    return nullptr;
}

} // namespace

SceneObject* ScreenParts::descendant(
    SceneObject* root, std::string_view name, Log* log, std::string_view screen)
{
    SceneObject* found = root ? firstNamed(*root, name) : nullptr;
    if (!found && log && root)
        log->error(std::string(screen) + ": no object named " + std::string(name) + " in " + root->path());
    return found;
}

void ScreenParts::setActive(SceneObject* object, bool active)
{
    // An object already in the wanted state gets no SetActive call, so screens may call this
    // repeatedly.
    if (object && object->activeSelf() != active)
        object->SetActive(active);
}

Button* ScreenParts::button(SceneObject* object)
{
    return object ? object->component<Button>() : nullptr;
}

void ScreenParts::setText(SceneObject* object, std::string text)
{
    if (auto* element = object ? object->component<Text>() : nullptr)
        element->setText(std::move(text));
}

void ScreenParts::rewire(SceneObject* object, std::function<void()> listener)
{
    if (auto* b = button(object)) {
        // Cleared first, so a button wired three times still runs one listener per click, the
        // latest.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(listener));
    }
}

void ScreenParts::setInteractable(SceneObject* object, bool on)
{
    if (auto* b = button(object))
        b->setInteractable(on);
}

} // namespace tovrin::game
