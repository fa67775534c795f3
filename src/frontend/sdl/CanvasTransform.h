#pragma once
// Maps the portrait 1080 x 1920 canvas (origin at the centre, y up) to the
// pixels of a window or surface (origin top left, y down), scaled to fit and
// centred, with bars on the sides that are left over (letterboxing).

#include "platform/scene/Geometry.h"

namespace tovrin {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class CanvasTransform {
public:
    CanvasTransform() = default;
    // Fits the canvas into a target of `width` x `height` pixels.
    static CanvasTransform fit(int width, int height);
    // The size of a window showing the canvas at `scale`, shrunk (keeping the
    // canvas's shape) so that it and its frame (`frameWidth` x `frameHeight`
    // pixels of borders and title bar) fit an area of `maxWidth` x
    // `maxHeight`, the display's usable area (0: no limit).
    static PixelRect windowSize(double scale, int maxWidth, int maxHeight, int frameWidth, int frameHeight);

    float scale() const { return m_scale; }
    // The canvas area inside the target.
    PixelRect canvasPixels() const;
    // A canvas rectangle in pixels; edges are rounded so that neighbours meet.
    PixelRect toPixels(const Rect& rect) const;
    float toPixelX(float canvasX) const { return m_offsetX + (canvasX + kCanvasWidth / 2) * m_scale; }
    float toPixelY(float canvasY) const { return m_offsetY + (kCanvasHeight / 2 - canvasY) * m_scale; }
    // A pixel position back on the canvas.
    Vec2 toCanvas(float pixelX, float pixelY) const;
    bool operator==(const CanvasTransform&) const = default;

private:
    float m_scale = 1;
    float m_offsetX = 0;
    float m_offsetY = 0;
};

} // namespace tovrin
