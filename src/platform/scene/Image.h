#pragma once
// A coloured rectangle, optionally showing a picture of the data set (by name,
// "god1" for images/god1.webp), tinted by the colour. An image catches taps
// (so a pop-up's panel shields the buttons behind it) unless `blocksTaps` is off.

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"

#include <string>

namespace tovrin {

class Image final : public Component {
public:
    Color color() const { return m_color; }
    void setColor(Color color);
    const std::string& picture() const { return m_picture; }
    void setPicture(std::string picture);
    bool blocksTaps() const { return m_blocksTaps; }
    void setBlocksTaps(bool on) { m_blocksTaps = on; }
    // Keep the picture's aspect ratio inside the rectangle.
    bool preserveAspect() const { return m_preserveAspect; }
    void setPreserveAspect(bool on);
    // Rounded corners, in layout units (0: square).
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius);

    std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

private:
    Color m_color;
    std::string m_picture;
    bool m_blocksTaps = true;
    bool m_preserveAspect = true;
    float m_cornerRadius = 0;
};

} // namespace tovrin
