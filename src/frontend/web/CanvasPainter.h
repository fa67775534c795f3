#pragma once
// Draws the runtime's display list on a CanvasSurface as the window's
// renderer does: fills, tinted pictures, laid-out texts with the caret and
// the underlined composition of a focused field, dim layers, nested clips.
// Texts are laid out by TextLayout with the surface's own measurements (the
// page's web font), so the line breaks follow the font the player sees.

#include "frontend/web/CanvasSurface.h"
#include "platform/scene/DisplayList.h"
#include "platform/scene/TextLayout.h"

#include <unordered_map>

namespace tovrin {

class CanvasPainter {
public:
    explicit CanvasPainter(CanvasSurface& surface);

    void draw(const DisplayList& list);
    // Measurements through the surface, cached per character.
    const TextMetrics& metrics() const { return m_metrics; }
    // Forgets the cached advances (the web font finished loading).
    void fontChanged() { m_advances.clear(); }

    // Canvas units (origin at the centre, y up) to the surface's (top left, y down).
    static Rect toSurface(const Rect& canvas);

private:
    void drawText(const DrawItem& item);
    float advance(char32_t c, float size);

    CanvasSurface& m_surface;
    TextMetrics m_metrics;
    std::unordered_map<char32_t, float> m_advances;
};

} // namespace tovrin
