/*
 * Runs a behaviour's routines as coroutines that suspend with a wake frame and a wake time stored
 * in their promise. StartRoutine() runs one up to its first wait, and resumeDueRoutines()
 * continues those whose frame and time have both come. m_routines owns the handles; resume() drops
 * a routine once it has finished, failed or been stopped from within.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cassert>

namespace tovrin {

std::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    Scene* scene = owner ? owner->scene() : nullptr;
    wakeFrame = (scene ? scene->frameIndex() : 0) + 1;
    wakeTime = 0;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds wait)
{
    Scene* scene = owner ? owner->scene() : nullptr;
    // At time 2.0 a wait of 0.5 wakes at 2.5; the frame bound makes even a zero wait last until
    // the next frame.
    wakeFrame = (scene ? scene->frameIndex() : 0) + 1;
    wakeTime = (scene ? scene->time() : 0) + wait.seconds;
    return {};
}

Behaviour::~Behaviour()
{
    for (auto handle : m_routines) {
        assert(!handle.promise().running);
        handle.destroy();
    }
    if (scene())
        scene()->forget(*this);
}

void Behaviour::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (scene())
        scene()->behaviourChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const
{
    return m_enabled && gameObject() && gameObject()->activeInHierarchy() && !gameObject()->pendingDestroy();
}

void Behaviour::StartRoutine(Routine routine)
{
    auto handle = routine.release();
    if (!handle)
        return;
    if (!m_activeState) {
        handle.destroy();
        return;
    }
    handle.promise().owner = this;
    // Listed before it runs, since drop() destroys only handles it finds here; a routine that ends
    // at once would otherwise leak.
    m_routines.push_back(handle);
    resume(handle);
}

void Behaviour::StopAllRoutines()
{
    // A running routine (the caller itself, or one further up the stack) is only
    // marked: its resumer destroys it once it has suspended.
    std::vector<Routine::Handle> routines = m_routines;
    for (auto handle : routines) {
        handle.promise().stopped = true;
        if (!handle.promise().running)
            drop(handle);
    }
}

void Behaviour::resume(Routine::Handle handle)
{
    auto& promise = handle.promise();
    promise.running = true;
    handle.resume();
    promise.running = false;
    if (promise.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) { }
        if (Log* log = scene() ? scene()->services().log : nullptr)
            log->error("routine of " + m_typeName + " failed: " + what);
        drop(handle);
        return;
    }
    if (handle.done() || promise.stopped)
        drop(handle);
}

void Behaviour::drop(Routine::Handle handle)
{
    auto it = std::find(m_routines.begin(), m_routines.end(), handle);
    if (it == m_routines.end())
        return;
    // Unlisted first, because destroy() runs the destructors of the routine's locals, and these
    // may call back into this behaviour.
    m_routines.erase(it);
    handle.destroy();
}

void Behaviour::resumeDueRoutines(double time, std::uint64_t frame)
{
    // Routines started or dropped while others run change the list; walk a
    // snapshot and skip what is gone.
    std::vector<Routine::Handle> routines = m_routines;
    for (auto handle : routines) {
        // A handle gone from the list is already destroyed, so this check must come before its
        // promise is read.
        if (std::find(m_routines.begin(), m_routines.end(), handle) == m_routines.end())
            continue;
        auto& promise = handle.promise();
        if (promise.running || promise.stopped)
            continue;
        // The small tolerance keeps rounding in the time from delaying a wake by a whole frame.
        if (promise.wakeFrame > frame || promise.wakeTime > time + 1e-9)
            continue;
        // An earlier routine of this pass may have deactivated the behaviour.
        if (!m_activeState)
            return;
        resume(handle);
    }
}

} // namespace tovrin
