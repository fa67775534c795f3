#pragma once
// One object of the scene tree: a name, owned children, owned components, an
// active flag and a rectangle transform.
//
// Transform: `localPosition` is the centre of the object relative to its
// parent's centre, in layout units (y up); `size` is the rectangle's size in
// layout units; `localScale` scales the object and its children. World
// positions (setWorldPosition) are in world units, 100 layout units each.
//
// Activation: an object is active in the hierarchy when it and all its
// ancestors are active. Changing the flag runs the activation or deactivation
// hooks of the behaviours below, inside the call (see Behaviour.h).

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tovrin {

class Scene;

class SceneObject {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // What a screen reader calls the object when it shows no text of its own
    // (an icon button: "閉じる"); a number's label is read before it
    // ("チケット 2"). Given by the scene file's "label"; empty when none.
    const std::string& label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }
    SceneObject* parent() const { return m_parent; }
    Scene* scene() const { return m_scene; }
    // "/Canvas/StoryEnd/Title"; an object copied by Instantiate has its template's name.
    std::string path() const;

    // ---- Hierarchy ----------------------------------------------------------
    // Adds a child at the end (or at `index`). Behaviours of a child added to a
    // live scene are created and activated as if loaded.
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    SceneObject& addChild(std::unique_ptr<SceneObject> child, size_t index);
    std::unique_ptr<SceneObject> removeChild(SceneObject& child);
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }
    size_t childCount() const { return m_children.size(); }
    SceneObject* child(size_t index) const
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }
    size_t siblingIndex() const;
    // The first direct child with that name, active or not.
    SceneObject* Find(std::string_view name) const;
    bool isDescendantOf(const SceneObject& ancestor) const;

    // ---- Active flags -------------------------------------------------------
    void SetActive(bool active);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    // The scene's frame index when the object last became active itself or was
    // added to the scene (0 for what was loaded); HitTest ignores a tap on it
    // that the player made before it was shown.
    std::uint64_t activatedFrame() const { return m_activatedFrame; }
    // Marked by Scene::Destroy; removed at the end of the frame.
    bool pendingDestroy() const { return m_pendingDestroy; }

    // ---- Components ---------------------------------------------------------
    template <class T, class... Args> T& addComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    // The first component of type T. A final T is matched by its type alone,
    // which costs far less than a cast (the display list asks every object
    // for its parts at each drawing).
    template <class T> T* component() const
    {
        for (auto& c : m_components) {
            if constexpr (std::is_final_v<T>) {
                if (typeid(*c) == typeid(T))
                    return static_cast<T*>(c.get());
            } else if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // ---- Transform ----------------------------------------------------------
    Vec2 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec2 position);
    float z() const { return m_z; }
    Vec2 size() const { return m_size; }
    void setSize(Vec2 size);
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 scale);
    // World position in world units (the canvas centre is 0, 0).
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 position);
    // The scale of this object times the scales of all its ancestors.
    Vec2 worldScale() const;
    // The object's rectangle on the canvas, in layout units, scales applied.
    Rect worldRect() const;

private:
    friend class Scene;
    void setSceneRecursive(Scene* scene);
    void markChanged() const;

    std::string m_name;
    SceneObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_pendingDestroy = false;
    std::string m_label;
    std::uint64_t m_activatedFrame = 0;
    Vec2 m_localPosition;
    float m_z = 0;
    Vec2 m_size { 100, 100 };
    Vec3 m_localScale { 1, 1, 1 };
};

} // namespace tovrin
