/*
 * Both helpers reach the scene through the owning object, and a component without an object or
 * scene is tolerated.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tovrin {

Scene* Component::scene() const
{
    return m_object ? m_object->scene() : nullptr;
}

void Component::markChanged() const
{
    if (m_object && m_object->scene())
        m_object->scene()->markChanged();
}

} // namespace tovrin
