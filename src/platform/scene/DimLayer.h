#pragma once
// A layer that dims everything drawn before it with `color` (black at some
// alpha), except inside the rectangles of its CutOut children, which stay
// clear. The tutorial overlay uses it to point at parts of the home screen.
// Taps inside a cut-out pass through when `passThroughCutOuts` is on.

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"

#include <vector>

namespace tovrin {

class DimLayer final : public Component {
public:
    Color color() const { return m_color; }
    void setColor(Color color);
    bool passThroughCutOuts() const { return m_passThrough; }
    void setPassThroughCutOuts(bool on) { m_passThrough = on; }
    // The canvas rectangles of the active cut-outs below this layer's object.
    std::vector<Rect> cutOutRects() const;

    std::unique_ptr<Component> clone() const override { return std::make_unique<DimLayer>(*this); }

private:
    Color m_color { 0, 0, 0, 160 };
    bool m_passThrough = false;
};

// Marks its object's rectangle as a see-through window of the DimLayer above it.
class CutOut final : public Component {
public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<CutOut>(*this); }
};

} // namespace tovrin
