#pragma once
// What the web front-end draws on: an HTML canvas's 2D context, seen through
// the few calls the display list needs. Coordinates are canvas units with the
// origin at the top left and y down (0..1080 × 0..1920); the page scales them
// to the element's pixels at the device pixel ratio. The page implements it
// in JavaScript; tests record the calls.

#include "platform/scene/Geometry.h"

#include <string>

namespace tovrin {

class CanvasSurface {
public:
    virtual ~CanvasSurface() = default;
    // Starts a frame: the whole canvas white, no clip.
    virtual void clear() = 0;
    virtual void fillRect(const Rect& rect, Color color, float cornerRadius) = 0;
    // The data set's picture NAME in `rect`, tinted by `color` (its alpha the
    // opacity); fitted inside with its aspect kept when `preserveAspect`. A
    // picture not loaded yet is drawn as its colour and the surface asks for
    // another frame once it is.
    virtual void drawPicture(const std::string& name, const Rect& rect, Color color, bool preserveAspect) = 0;
    // `text` (one size, one colour) with its baseline starting at `x`, `baseline`.
    virtual void fillText(const std::string& text, float x, float baseline, float size, Color color) = 0;
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    // The advance of one character at a font size of 100 units.
    virtual float measure(char32_t codepoint) = 0;
};

} // namespace tovrin
