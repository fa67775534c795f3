/*
 * Holds the drawing settings of an image; setting an equal colour or picture does nothing, while
 * the aspect and radius setters mark a change on each call.
 */
#include "platform/scene/Image.h"

namespace tovrin {

void Image::setColor(Color color)
{
    if (m_color == color)
        return;
    m_color = color;
    markChanged();
}

void Image::setPicture(std::string picture)
{
    if (m_picture == picture)
        return;
    m_picture = std::move(picture);
    markChanged();
}

void Image::setPreserveAspect(bool on)
{
    m_preserveAspect = on;
    markChanged();
}

void Image::setCornerRadius(float radius)
{
    m_cornerRadius = radius;
    markChanged();
}

} // namespace tovrin
