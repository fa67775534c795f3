/*
 * Holds the object tree and keeps the hooks of its behaviours in line with it. start() creates and
 * activates behaviours; later additions and activation changes go through refresh(), which
 * compares the wanted state with m_activeState and runs onActivate or onDeactivate on a
 * difference. frame() works through input, first starts, frame hooks, routines and transitions in
 * that order, and removes the objects marked by Destroy() last. m_structureVersion grows with
 * these changes and tells activeBehaviours() when its cached list is stale.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/InputField.h"
#include "platform/scene/View.h"

#include <algorithm>
#include <limits>

namespace tovrin {

Scene::Scene(Services services)
    : m_services(services)
    , m_root(std::make_unique<SceneObject>(""))
{
    m_root->m_scene = this;
}

Scene::~Scene()
{
    // Behaviours forget themselves while the tree goes; nothing may run now.
    m_started = false;
    m_editing = nullptr;
    // The tree goes here and not with the members: m_pendingStarts and the other lists are
    // declared after m_root, so they would be destroyed before it, while forget() still writes to
    // them.
    m_root.reset();
}

namespace {
SceneObject* findActiveIn(const SceneObject& object, std::string_view name)
{
    for (auto& c : object.children()) {
        if (!c->activeSelf() || c->pendingDestroy())
            continue;
        if (c->name() == name)
            return c.get();
    }
    // The direct children's names were all compared first; now each subtree is searched to its end
    // before the next one. With A/B/X and C/X in the tree, looking for X gives A/B/X.
    for (auto& c : object.children()) {
        if (!c->activeSelf() || c->pendingDestroy())
            continue;
        if (auto* found = findActiveIn(*c, name))
            return found;
    }
    return nullptr;
}
} // namespace

SceneObject* Scene::FindActive(std::string_view name) const
{
    // Breadth first within each level keeps the shallower object when names repeat.
    return findActiveIn(*m_root, name);
}

// Empty segments are skipped, so "Canvas/Title", "/Canvas/Title" and "/Canvas//Title" name the
// same object. An empty path or "/" never leaves the root and gives null.
SceneObject* Scene::findPath(std::string_view path) const
{
    const SceneObject* current = m_root.get();
    size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] == '/') {
            ++pos;
            continue;
        }
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        current = current->Find(path.substr(pos, end - pos));
        if (!current)
            return nullptr;
        pos = end;
    }
    return current == m_root.get() ? nullptr : const_cast<SceneObject*>(current);
}

std::vector<SceneObject*> Scene::GetChildren(const SceneObject& parent) const
{
    std::vector<SceneObject*> list;
    list.reserve(parent.childCount());
    for (auto& c : parent.children())
        if (!c->pendingDestroy())
            list.push_back(c.get());
    return list;
}

namespace {
// Builds the whole copy apart from the tree before Instantiate() adds it, so copying an object
// under itself comes to an end. A component whose clone() gives null is left out.
std::unique_ptr<SceneObject> copyTree(const SceneObject& original)
{
    auto copy = std::make_unique<SceneObject>(original.name());
    copy->SetActive(original.activeSelf());
    copy->setLabel(original.label());
    copy->setLocalPosition(original.localPosition());
    copy->setSize(original.size());
    copy->setLocalScale(original.localScale());
    for (auto& component : original.components())
        if (auto cloned = component->clone())
            copy->attach(std::move(cloned));
    for (auto& child : original.children())
        copy->addChild(copyTree(*child));
    return copy;
}
} // namespace

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject& parent)
{
    return parent.addChild(copyTree(original));
}

void Scene::Destroy(SceneObject& object)
{
    if (object.m_pendingDestroy)
        return;
    markDestroyed(object);
    m_toDestroy.push_back(&object);
    markChanged();
}

// The whole subtree is flagged at once, so lookups skip it from now on, and a later Destroy() of a
// descendant returns early instead of queueing it too.
void Scene::markDestroyed(SceneObject& object)
{
    object.m_pendingDestroy = true;
    for (auto& c : object.children())
        markDestroyed(*c);
}

void Scene::flushDestroyed()
{
    // A hook run below may destroy more objects; they land in the emptied m_toDestroy and are
    // taken by the next round of the same flush.
    while (!m_toDestroy.empty()) {
        auto batch = std::move(m_toDestroy);
        m_toDestroy.clear();
        for (auto* object : batch) {
            // An object whose ancestor is also marked goes with that ancestor.
            bool ancestorMarked = false;
            for (auto* p = object->parent(); p; p = p->parent())
                if (p->m_pendingDestroy)
                    ancestorMarked = true;
            if (ancestorMarked)
                continue;
            activeChanged(*object); // runs onDeactivate: the object no longer counts as active
            if (auto* parent = object->parent())
                parent->removeChild(*object);
        }
    }
}

void Scene::start()
{
    if (m_started)
        return;
    // Set before the walk, so an object added by an onCreate hook is created and activated through
    // objectAdded() at once.
    m_started = true;
    createBehaviours(*m_root);
    activeChanged(*m_root);
}

void Scene::createBehaviours(SceneObject& object)
{
    for (auto& c : object.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->m_created) {
            // Set before the hook, because the walk may meet a child that objectAdded() has
            // already created, and must not create it twice.
            b->m_created = true;
            b->onCreate();
        }
    }
    // childCount() is read anew in each round, as onCreate may have added children.
    for (size_t i = 0; i < object.childCount(); ++i)
        createBehaviours(*object.child(i));
}

void Scene::objectAdded(SceneObject& object)
{
    ++m_structureVersion;
    if (!m_started)
        return;
    createBehaviours(object);
    activeChanged(object);
}

namespace {
void collectBehaviours(SceneObject& object, std::vector<Behaviour*>& out)
{
    for (auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            out.push_back(b);
    for (size_t i = 0; i < object.childCount(); ++i)
        collectBehaviours(*object.child(i), out);
}
} // namespace

void Scene::activeChanged(SceneObject& object)
{
    ++m_structureVersion;
    checkEditing();
    if (!m_started)
        return;
    // Hooks may change the tree or flags again; each behaviour is brought in
    // line with its current state, so nested changes settle correctly.
    std::vector<Behaviour*> behaviours;
    // Collected before the first hook runs, since a hook may change the child lists this walk goes
    // over.
    collectBehaviours(object, behaviours);
    for (auto* b : behaviours)
        refresh(*b);
}

void Scene::behaviourChanged(Behaviour& behaviour)
{
    ++m_structureVersion;
    if (m_started && !behaviour.m_created) {
        behaviour.m_created = true;
        behaviour.onCreate();
    }
    refresh(behaviour);
}

// Stores the new state before it runs a hook. A hook that turns its own object off again leads
// back here, where the stored state shows the difference and onDeactivate follows.
void Scene::refresh(Behaviour& b)
{
    if (!m_started || !b.m_created)
        return;
    bool shouldBeActive = b.isActiveAndEnabled();
    if (shouldBeActive && !b.m_activeState) {
        b.m_activeState = true;
        // The first start comes once in a lifetime: m_started bars a second one, and
        // m_startPending bars a second entry when the behaviour goes off and on again before its
        // start.
        if (!b.m_started && !b.m_startPending) {
            b.m_startPending = true;
            m_pendingStarts.push_back(&b);
        }
        b.onActivate();
    } else if (!shouldBeActive && b.m_activeState) {
        b.m_activeState = false;
        b.StopAllRoutines();
        if (auto* view = dynamic_cast<View*>(&b)) {
            view->cancelTransition();
            std::erase(m_transitions, view);
        }
        b.onDeactivate();
    }
}

void Scene::viewTransitionStarted(View& view)
{
    // One entry per view, or a transition started again would advance twice in a frame.
    if (std::find(m_transitions.begin(), m_transitions.end(), &view) == m_transitions.end())
        m_transitions.push_back(&view);
    markChanged();
}

void Scene::objectRemoved()
{
    ++m_structureVersion;
    checkEditing();
}

void Scene::editBegan(InputField& field)
{
    if (m_editing == &field)
        return;
    if (InputField* previous = m_editing) {
        // Cleared first, so a checkEditing() reached from within endEdit() finds no field to end a
        // second time.
        m_editing = nullptr;
        previous->endEdit(EditEnd::FocusLost);
    }
    m_editing = &field;
}

void Scene::editEnded(InputField& field)
{
    if (m_editing == &field)
        m_editing = nullptr;
}

void Scene::checkEditing()
{
    if (!m_editing)
        return;
    // Still on screen: active up to the root, not marked for destruction, not
    // taken out of the tree.
    const SceneObject* at = &m_editing->object();
    if (at->activeInHierarchy() && !at->pendingDestroy()) {
        while (at->parent())
            at = at->parent();
        if (at == m_root.get())
            return;
    }
    m_editing->endEdit(EditEnd::FocusLost);
}

// The two versions begin at 0 and 1, so the first call builds the list. The reference shows later
// rebuilds, so a caller that walks on across changes needs a copy, as frame() makes.
const std::vector<Behaviour*>& Scene::activeBehaviours()
{
    // An idle frame walks no tree: the list is rebuilt only after something
    // was added, removed, activated or deactivated.
    if (m_activeListVersion != m_structureVersion) {
        m_activeList.clear();
        collectActiveBehaviours(*m_root, m_activeList);
        m_activeListVersion = m_structureVersion;
    }
    return m_activeList;
}

void Scene::forget(Behaviour& behaviour)
{
    // The cached list may hold this pointer; the new version has the list rebuilt before its next
    // use.
    ++m_structureVersion;
    std::erase(m_pendingStarts, &behaviour);
    if (auto* view = dynamic_cast<View*>(&behaviour))
        std::erase(m_transitions, view);
}

void Scene::post(std::function<void()> event)
{
    m_events.push_back(std::move(event));
}

void Scene::collectActiveBehaviours(SceneObject& object, std::vector<Behaviour*>& out) const
{
    if (!object.activeSelf() || object.pendingDestroy())
        return;
    for (auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->m_activeState)
            out.push_back(b);
    for (size_t i = 0; i < object.childCount(); ++i)
        collectActiveBehaviours(*object.child(i), out);
}

void Scene::wakeIn(double seconds)
{
    // The earliest request wins: at time 10, requests for 3 and for 1 second leave 11. A negative
    // wait counts as zero.
    m_wakeAt = std::min(m_wakeAt, m_time + std::max(0.0, seconds));
}

// A routine whose time has passed counts as due now: wakeTime 9.5 at time 10 gives 10. Stopped
// routines ask for nothing.
double Scene::nextWakeTime()
{
    double at = m_wakeAt;
    for (const Behaviour* b : activeBehaviours()) {
        if (!b->m_activeState)
            continue;
        for (auto handle : b->m_routines) {
            const auto& promise = handle.promise();
            if (promise.stopped)
                continue;
            // Due at its time, and never before the next frame.
            at = std::min(at, std::max(promise.wakeTime, m_time));
        }
    }
    return at;
}

void Scene::frame(double dt)
{
    ++m_frameIndex;
    m_time += dt;
    m_wakeAt = std::numeric_limits<double>::infinity();

    // 1. Input events.
    auto events = std::move(m_events);
    // Events posted while the batch runs collect here and wait for the next frame, so the loop's
    // own vector does not grow under it.
    m_events.clear();
    for (auto& event : events)
        event();

    // 2. First starts of behaviours activated since the last frame.
    auto pending = m_pendingStarts;
    // The loop walks a copy: a behaviour activated by onFirstStart waits for the next frame, and
    // one that forget() took out of m_pendingStarts is skipped without touching its pointer.
    for (auto* b : pending) {
        if (std::find(m_pendingStarts.begin(), m_pendingStarts.end(), b) == m_pendingStarts.end())
            continue;
        if (!b->m_activeState)
            continue; // stays pending until it is active again
        std::erase(m_pendingStarts, b);
        b->m_startPending = false;
        b->m_started = true;
        b->onFirstStart();
    }

    // 3. Frame hooks, in scene order. The list is a copy only when a hook
    // changes the tree, since the cached one is then rebuilt.
    std::uint64_t version = m_structureVersion;
    const std::vector<Behaviour*>* list = &activeBehaviours();
    std::vector<Behaviour*> snapshot;
    for (size_t i = 0; i < list->size(); ++i) {
        if (m_structureVersion != version && list == &m_activeList) {
            snapshot = m_activeList;
            list = &snapshot;
        }
        auto* b = (*list)[i];
        if (b->m_activeState && b->m_started)
            b->onFrame();
    }

    // 4. Routines that are due.
    version = m_structureVersion;
    // Fetched again, so a behaviour activated by a frame hook can run its due routines in this
    // same frame.
    list = &activeBehaviours();
    snapshot.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        if (m_structureVersion != version && list == &m_activeList) {
            snapshot = m_activeList;
            list = &snapshot;
        }
        auto* b = (*list)[i];
        if (b->m_activeState && !b->m_routines.empty())
            b->resumeDueRoutines(m_time, m_frameIndex);
    }

    // 5. View transitions.
    auto transitions = m_transitions;
    // refresh() and forget() may take views out of m_transitions while one advances; the lookup in
    // the live list skips those.
    for (auto* view : transitions) {
        if (std::find(m_transitions.begin(), m_transitions.end(), view) == m_transitions.end())
            continue;
        markChanged();
        if (!view->advanceTransition(dt, m_transitionSeconds))
            std::erase(m_transitions, view);
    }

    // 6. Destruction of marked objects.
    flushDestroyed();
}

} // namespace tovrin
