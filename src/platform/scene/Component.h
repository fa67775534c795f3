#pragma once
// Base of everything that can be attached to a SceneObject: the UI parts
// (Text, Image, Button, ...) and the behaviours with hooks. A component is
// owned by its object and knows it; it never outlives it.

#include <memory>

namespace tovrin {

class SceneObject;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *m_object; }
    SceneObject* gameObject() const { return m_object; }
    Scene* scene() const;

    // A copy for Instantiate; null when this kind of component cannot be copied.
    virtual std::unique_ptr<Component> clone() const = 0;

protected:
    // Tells the scene that something visible changed, so a new frame is drawn.
    void markChanged() const;

private:
    friend class SceneObject;
    SceneObject* m_object = nullptr;
};

} // namespace tovrin
