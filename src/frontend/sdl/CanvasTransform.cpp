/*
 * Converts between canvas units and target pixels with one uniform scale and two offsets. fit()
 * derives those three values and the conversions in both directions read them. windowSize() needs
 * no transform: it works out a window's width and height from a wanted scale and the display's
 * limits.
 */
#include "frontend/sdl/CanvasTransform.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

CanvasTransform CanvasTransform::fit(int width, int height)
{
    CanvasTransform t;
    // The smaller ratio wins, so the whole canvas shows: 1080 x 1080 gives min(1, 0.5625), a
    // picture 607.5 pixels wide with 236.25 pixels of bar on each side. The floor of 0.01 keeps
    // toCanvas() from dividing by zero when the target is empty.
    t.m_scale = std::max(0.01f, std::min(width / kCanvasWidth, height / kCanvasHeight));
    t.m_offsetX = (width - kCanvasWidth * t.m_scale) / 2;
    t.m_offsetY = (height - kCanvasHeight * t.m_scale) / 2;
    return t;
}

PixelRect CanvasTransform::canvasPixels() const
{
    return toPixels({ -kCanvasWidth / 2, -kCanvasHeight / 2, kCanvasWidth, kCanvasHeight });
}

PixelRect CanvasTransform::toPixels(const Rect& rect) const
{
    int left = static_cast<int>(std::lround(toPixelX(rect.left())));
    int right = static_cast<int>(std::lround(toPixelX(rect.right())));
    int top = static_cast<int>(std::lround(toPixelY(rect.top())));
    int bottom = static_cast<int>(std::lround(toPixelY(rect.bottom())));
    return { left, top, right - left, bottom - top };
}

Vec2 CanvasTransform::toCanvas(float pixelX, float pixelY) const
{
    return { (pixelX - m_offsetX) / m_scale - kCanvasWidth / 2,
        kCanvasHeight / 2 - (pixelY - m_offsetY) / m_scale };
}

PixelRect CanvasTransform::windowSize(
    double scale, int maxWidth, int maxHeight, int frameWidth, int frameHeight)
{
    double s = std::clamp(scale, 0.1, 4.0);
    if (maxWidth > 0)
        s = std::min(s, std::max(1, maxWidth - frameWidth) / static_cast<double>(kCanvasWidth));
    // The limits come after the clamp and may go below 0.1. With scale 1, maxHeight 1000 and
    // frameHeight 40 the result is 960 / 1920 = 0.5, a window of 540 x 960.
    if (maxHeight > 0)
        s = std::min(s, std::max(1, maxHeight - frameHeight) / static_cast<double>(kCanvasHeight));
    int w = std::max(1, static_cast<int>(std::floor(kCanvasWidth * s)));
    int h = std::max(1, static_cast<int>(std::floor(kCanvasHeight * s)));
    return { 0, 0, w, h };
}

} // namespace tovrin
