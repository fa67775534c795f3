#pragma once
// The scene: the tree of objects, the frame loop and the frame clock.
//
// The scene has an invisible root whose children are the top-level objects
// (the game scene has one, "Canvas"). The scene loader builds the tree, then
// calls start(), which creates every behaviour (onCreate) and activates what
// is active. After that the runtime calls frame(dt) once per frame.

#include "platform/scene/SceneObject.h"
#include "platform/services/Services.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace tovrin {

class Behaviour;
class InputField;
class View;

class Scene {
public:
    explicit Scene(Services services = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneObject& root() { return *m_root; }
    const SceneObject& root() const { return *m_root; }

    // ---- Lookups ------------------------------------------------------------
    // The first active object with that name, in scene order (inactive objects
    // and everything below them are ignored).
    SceneObject* FindActive(std::string_view name) const;
    // An object by its absolute path, "/Canvas/StoryEnd/Title"; null if none.
    SceneObject* findPath(std::string_view path) const;
    // A new list of the direct children of `parent`, in scene order.
    std::vector<SceneObject*> GetChildren(const SceneObject& parent) const;

    // ---- Creation and destruction -------------------------------------------
    // Copies `original` with its subtree and UI components under `parent` (at
    // the end); the copy keeps the names and active flags of the original.
    SceneObject& Instantiate(const SceneObject& original, SceneObject& parent);
    // Marks the object; it is removed with its subtree at the end of the frame,
    // so destroying inside a handler or a walk of the tree is safe.
    void Destroy(SceneObject& object);
    // Removes every marked object now (the end-of-frame stage, for tools).
    void flushDestroyed();

    // Creates the behaviours of the loaded tree and activates what is active.
    void start();
    bool running() const { return m_started; }

    // ---- The frame ----------------------------------------------------------
    // Queues an input event (a tap on a button, typed text); events run at the
    // start of the next frame, in order.
    void post(std::function<void()> event);
    bool hasPendingInput() const { return !m_events.empty(); }
    // Behaviours activated that start in the next frame.
    bool hasPendingStarts() const { return !m_pendingStarts.empty(); }
    // Runs one frame: input, first starts, frame hooks, routines, view
    // transitions, destruction. `dt` is the frame time in seconds.
    void frame(double dt);
    double time() const { return m_time; }
    std::uint64_t frameIndex() const { return m_frameIndex; }

    // ---- Waking an idle front-end -------------------------------------------
    // A behaviour whose screen changes with time alone (a countdown) asks, in
    // each frame, for the next frame it needs, `seconds` of frame time on;
    // requests last until the next frame starts.
    void wakeIn(double seconds);
    // The frame time of the earliest frame something asked for: a wake-up, a
    // routine's `Seconds` (or the next frame for `NextFrame`); infinity if none.
    double nextWakeTime();

    // Length of a view's open and close fade, in seconds (a setting).
    double transitionSeconds() const { return m_transitionSeconds; }
    void setTransitionSeconds(double seconds) { m_transitionSeconds = seconds < 0 ? 0 : seconds; }

    // ---- Drawing ------------------------------------------------------------
    // Grows whenever something visible changes (active flags, texts, colours,
    // positions, transitions running); a front-end draws when it moved.
    std::uint64_t visualVersion() const { return m_visualVersion; }
    void markChanged() { ++m_visualVersion; }
    bool transitionsRunning() const { return !m_transitions.empty(); }

    // ---- Text input -----------------------------------------------------------
    // The one input field being edited, or null. A field that leaves the
    // screen (deactivated, destroyed, removed) ends its edit as a focus loss.
    InputField* editingField() const { return m_editing; }

    // ---- Called by objects and behaviours -----------------------------------
    void editBegan(InputField& field);
    void editEnded(InputField& field);
    // A button took a tap; the runtime plays its interface sound there.
    void buttonClicked()
    {
        if (m_buttonClicked)
            m_buttonClicked();
    }
    void setButtonClickedHook(std::function<void()> hook) { m_buttonClicked = std::move(hook); }
    void objectAdded(SceneObject& object);
    void activeChanged(SceneObject& object);
    void behaviourChanged(Behaviour& behaviour);
    void viewTransitionStarted(View& view);
    void forget(Behaviour& behaviour);
    void objectRemoved();

private:
    // Behaviours get their services from the loader (BehaviourType::needs),
    // never from the scene; the base class only logs a failed routine.
    friend class Behaviour;
    friend class SceneLoader;
    Services& services() { return m_services; }

    void refresh(Behaviour& behaviour);
    void checkEditing();
    void markDestroyed(SceneObject& object);
    void createBehaviours(SceneObject& object);
    void collectActiveBehaviours(SceneObject& object, std::vector<Behaviour*>& out) const;
    const std::vector<Behaviour*>& activeBehaviours();

    Services m_services;
    std::function<void()> m_buttonClicked;
    std::unique_ptr<SceneObject> m_root;
    std::vector<std::function<void()>> m_events;
    std::vector<Behaviour*> m_pendingStarts;
    std::vector<View*> m_transitions;
    std::vector<SceneObject*> m_toDestroy;
    InputField* m_editing = nullptr;
    double m_time = 0;
    std::uint64_t m_frameIndex = 0;
    double m_wakeAt = std::numeric_limits<double>::infinity(); // the earliest wakeIn() of this frame
    double m_transitionSeconds = 0.2;
    std::uint64_t m_visualVersion = 1;
    bool m_started = false;
    // Grows with every change of the tree or of activation; the cached list of
    // active behaviours is valid while it stands still.
    std::uint64_t m_structureVersion = 1;
    std::uint64_t m_activeListVersion = 0;
    std::vector<Behaviour*> m_activeList;
};

} // namespace tovrin
