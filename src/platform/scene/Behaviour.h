#pragma once
// A component with hooks: the base of every screen and game behaviour.
//
// Hooks, in the order they can first happen:
//   onCreate()      once, when the object is created (scene load or Instantiate),
//                   after every reference of the scene file has been resolved;
//   onActivate()    each time the behaviour becomes active in the hierarchy
//                   (its object and all ancestors active, and `enabled`);
//   onFirstStart()  once, at the start of the first frame after the first
//                   activation, before the behaviour's first onFrame();
//   onFrame()       once per frame while active, in scene order;
//   onDeactivate()  each time it stops being active; its routines are stopped
//                   just before this hook runs.
// Activation hooks run inside the SetActive() call that causes them.
//
// Frame order (Scene::frame): input events, pending onFirstStart() calls,
// onFrame() of every active behaviour, due routines, view transitions,
// destruction of marked objects. The runtime then commits changed parameters
// and draws if something visible changed.

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

#include <string>
#include <vector>

namespace tovrin {

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    virtual void onCreate() { }
    virtual void onActivate() { }
    virtual void onFirstStart() { }
    virtual void onFrame() { }
    virtual void onDeactivate() { }

    // Behaviours are not copied by Instantiate (their references would point
    // into the template); templates carry only UI components.
    std::unique_ptr<Component> clone() const override { return nullptr; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Active in the hierarchy and enabled: the hooks run.
    bool isActiveAndEnabled() const;
    bool started() const { return m_started; }

    // Starts a routine owned by this behaviour: it runs at once up to its first
    // wait. Starting one on an inactive behaviour does nothing (it is dropped).
    void StartRoutine(Routine routine);
    // Stops every routine of this behaviour for good.
    void StopAllRoutines();
    size_t routineCount() const { return m_routines.size(); }

    // The name this behaviour's type is registered under ("PlayGame").
    const std::string& typeName() const { return m_typeName; }
    void setTypeName(std::string name) { m_typeName = std::move(name); }

private:
    friend class Scene;
    // Resumes every routine that is due at the scene's current time and frame.
    void resumeDueRoutines(double time, std::uint64_t frame);
    void resume(Routine::Handle handle);
    void drop(Routine::Handle handle);

    std::vector<Routine::Handle> m_routines;
    std::string m_typeName;
    bool m_enabled = true;
    bool m_created = false;
    bool m_activeState = false; // onActivate ran and onDeactivate did not yet
    bool m_started = false;
    bool m_startPending = false;
};

} // namespace tovrin
