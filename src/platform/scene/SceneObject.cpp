/*
 * Keeps a tree of scene objects in which a parent owns its children through unique_ptr and
 * children hold a plain pointer back. Local position, size, scale and the active flag are stored
 * per object, while paths, world geometry and effective activity are worked out on demand by
 * walking up the parents. The scene pointer is shared by a whole subtree and may be null; edits
 * then still work but notify nobody. Setters return early on an unchanged value, so they don't
 * mark the scene as changed.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

namespace tovrin {

SceneObject::SceneObject(std::string name)
    : m_name(std::move(name))
{ }

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const
{
    // A parentless object with a name yields "/Name", while the nameless root yields an empty
    // string, so its child "Canvas" becomes "/Canvas" and not "//Canvas".
    if (!m_parent)
        return m_name.empty() ? "" : "/" + m_name;
    // The scene's invisible root has no name and adds nothing to paths.
    return m_parent->path() + "/" + m_name;
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child)
{
    return addChild(std::move(child), m_children.size());
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child, size_t index)
{
    assert(child && !child->m_parent);
    // Taken before the move below, which leaves child null.
    SceneObject& ref = *child;
    child->m_parent = this;
    // An index past the end appends: with 3 children, index 10 becomes 3.
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    // The whole subtree gets its scene pointer before objectAdded is told about it.
    ref.setSceneRecursive(m_scene);
    if (m_scene) {
        ref.m_activatedFrame = m_scene->frameIndex();
        m_scene->objectAdded(ref);
    }
    markChanged();
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::removeChild(SceneObject& child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](auto& c) { return c.get() == &child; });
    if (it == m_children.end())
        return nullptr;
    // Ownership is moved out before the erase, which would otherwise destroy the child.
    auto owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    if (m_scene)
        m_scene->objectRemoved();
    markChanged();
    return owned;
}

size_t SceneObject::siblingIndex() const
{
    if (!m_parent)
        return 0;
    auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return i;
    return 0;
}

SceneObject* SceneObject::Find(std::string_view name) const
{
    // Searches direct children only; among equal names the first one not pending destruction wins.
    for (auto& c : m_children)
        if (c->m_name == name && !c->m_pendingDestroy)
            return c.get();
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const
{
    // Starts at the parent, so an object is not its own descendant.
    for (auto* p = m_parent; p; p = p->m_parent)
        if (p == &ancestor)
            return true;
    return false;
}

void SceneObject::SetActive(bool active)
{
    if (m_activeSelf == active)
        return;
    // Read before the flag changes, so that activeChanged fires only if the effective state flips.
    // Under an inactive parent it is false both before and after, and only markChanged runs.
    bool before = activeInHierarchy();
    m_activeSelf = active;
    if (active && m_scene)
        m_activatedFrame = m_scene->frameIndex();
    markChanged();
    if (m_scene && before != activeInHierarchy())
        m_scene->activeChanged(*this);
}

bool SceneObject::activeInHierarchy() const
{
    for (auto* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf)
            return false;
    return true;
}

void SceneObject::attach(std::unique_ptr<Component> component)
{
    component->m_object = this;
    // Kept because the unique_ptr is empty after the push_back.
    Component* raw = component.get();
    m_components.push_back(std::move(component));
    if (m_scene) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(raw))
            m_scene->behaviourChanged(*behaviour);
        m_scene->markChanged();
    }
}

void SceneObject::setLocalPosition(Vec2 position)
{
    if (m_localPosition == position)
        return;
    m_localPosition = position;
    markChanged();
}

void SceneObject::setSize(Vec2 size)
{
    if (m_size == size)
        return;
    m_size = size;
    markChanged();
}

void SceneObject::setLocalScale(Vec3 scale)
{
    if (m_localScale == scale)
        return;
    m_localScale = scale;
    markChanged();
}

Vec2 SceneObject::worldScale() const
{
    Vec2 scale { m_localScale.x, m_localScale.y };
    for (auto* p = m_parent; p; p = p->m_parent) {
        scale.x *= p->m_localScale.x;
        scale.y *= p->m_localScale.y;
    }
    return scale;
}

namespace {
// The centre of an object in canvas units.
Vec2 canvasCentre(const SceneObject& object)
{
    Vec2 centre = object.localPosition();
    // Each ancestor's scale applies to the offset below it, then its position is added. The
    // object's own scale plays no part. A child at x 10 under a parent at x 100 with scale 2 lands
    // at 100 + 10 * 2 = 120.
    for (auto* p = object.parent(); p; p = p->parent()) {
        Vec3 s = p->localScale();
        centre.x = p->localPosition().x + centre.x * s.x;
        centre.y = p->localPosition().y + centre.y * s.y;
    }
    return centre;
}
} // namespace

Vec3 SceneObject::worldPosition() const
{
    Vec2 c = canvasCentre(*this);
    return { c.x / kUnitsPerWorldUnit, c.y / kUnitsPerWorldUnit, m_z };
}

void SceneObject::setWorldPosition(Vec3 position)
{
    Vec2 target { position.x * kUnitsPerWorldUnit, position.y * kUnitsPerWorldUnit };
    Vec2 local = target;
    // Inverts canvasCentre: target 120, parent centre 100 and scale 2 give (120 - 100) / 2 = 10. A
    // zero parent scale can't be inverted, so that axis falls back to 0.
    if (m_parent) {
        Vec2 parentCentre = canvasCentre(*m_parent);
        Vec2 parentScale = m_parent->worldScale();
        local.x = parentScale.x != 0 ? (target.x - parentCentre.x) / parentScale.x : 0;
        local.y = parentScale.y != 0 ? (target.y - parentCentre.y) / parentScale.y : 0;
    }
    m_z = position.z;
    setLocalPosition(local);
}

Rect SceneObject::worldRect() const
{
    Vec2 c = canvasCentre(*this);
    // Unlike the centre, the extent includes the object's own scale. Width 100 at scale 2 around
    // centre x 50 gives a left edge of -50 and a width of 200.
    Vec2 s = worldScale();
    float w = m_size.x * s.x;
    float h = m_size.y * s.y;
    return { c.x - w / 2, c.y - h / 2, w, h };
}

void SceneObject::setSceneRecursive(Scene* scene)
{
    m_scene = scene;
    for (auto& c : m_children)
        c->setSceneRecursive(scene);
}

void SceneObject::markChanged() const
{
    if (m_scene)
        m_scene->markChanged();
}

} // namespace tovrin
