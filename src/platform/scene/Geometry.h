#pragma once
// Small value types for layout: positions, sizes, rectangles and colours.
// Layout units: the canvas is 1080 x 1920 units, origin at its centre, y up;
// one world unit is 100 layout units.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

inline constexpr float kUnitsPerWorldUnit = 100.0f;
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Vec2 {
    float x = 0;
    float y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Vec3&) const = default;
};

// An axis-aligned rectangle in canvas units: centre-based, y up.
struct Rect {
    float x = 0; // left
    float y = 0; // bottom
    float width = 0;
    float height = 0;

    float left() const { return x; }
    float right() const { return x + width; }
    float bottom() const { return y; }
    float top() const { return y + height; }
    Vec2 center() const { return { x + width / 2, y + height / 2 }; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect intersect(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    bool operator==(const Color&) const = default;

    // "#rrggbb" or "#rrggbbaa"; nothing when the text is not a colour.
    static std::optional<Color> parse(std::string_view text);
    std::string hex() const;
};

} // namespace tovrin
