/*
 * Clips rectangles and converts colours to and from text; what `hex` writes, `parse` reads back as
 * the same colour.
 */
#include "platform/scene/Geometry.h"

#include "base/Hex.h"

#include <algorithm>
#include <cstdio>

namespace tovrin {

Rect Rect::intersect(const Rect& other) const
{
    float l = std::max(left(), other.left());
    float b = std::max(bottom(), other.bottom());
    float r = std::min(right(), other.right());
    float t = std::min(top(), other.top());
    // Rectangles that only touch also count as disjoint, so callers can test for zero width or
    // height.
    if (r <= l || t <= b)
        return { l, b, 0, 0 };
    return { l, b, r - l, t - b };
}

std::optional<Color> Color::parse(std::string_view text)
{
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    std::uint8_t parts[4] = { 0, 0, 0, 255 };
    // Runs three times, or four with alpha; without it the preset 255 stays. In "#ff8000", pass 1
    // reads "80" and stores 8 * 16 + 0 = 128.
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        int hi = Hex::value(text[1 + 2 * i]);
        int lo = Hex::value(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        parts[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color { parts[0], parts[1], parts[2], parts[3] };
}

std::string Color::hex() const
{
    char buffer[16];
    if (a == 255)
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", r, g, b, a);
    return buffer;
}

} // namespace tovrin
