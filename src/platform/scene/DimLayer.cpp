/*
 * Stores the dim colour, and gathers cut-out rectangles afresh on each call by walking the
 * object's descendants.
 */
#include "platform/scene/DimLayer.h"

#include "platform/scene/SceneObject.h"

namespace tovrin {

void DimLayer::setColor(Color color)
{
    m_color = color;
    markChanged();
}

namespace {
void collectCutOuts(const SceneObject& object, std::vector<Rect>& out)
{
    for (auto& child : object.children()) {
        if (!child->activeSelf())
            continue;
        if (child->component<CutOut>())
            out.push_back(child->worldRect());
        // Cut-outs may sit at any depth; an inactive object hides its whole subtree's cut-outs.
        collectCutOuts(*child, out);
    }
}
} // namespace

std::vector<Rect> DimLayer::cutOutRects() const
{
    std::vector<Rect> rects;
    if (gameObject())
        collectCutOuts(*gameObject(), rects);
    return rects;
}

} // namespace tovrin
