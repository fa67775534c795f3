#pragma once
// A text element. The text may carry inline markup: <size=N>…</size> and
// <color=#rrggbb>…</color> (nested freely); "\n" breaks lines. Front-ends
// wrap it inside the object's rectangle.

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"

#include <string>
#include <vector>

namespace tovrin {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// One piece of text with one size and colour, as the markup gives it.
struct TextRun {
    std::string text;
    float size = 0;
    Color color;
    bool operator==(const TextRun&) const = default;
};

class Text final : public Component {
public:
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    Color color() const { return m_color; }
    void setColor(Color color);
    HorizontalAlign horizontalAlign() const { return m_hAlign; }
    VerticalAlign verticalAlign() const { return m_vAlign; }
    void setAlign(HorizontalAlign h, VerticalAlign v);

    // The text without markup, as a screen reader or a test reads it.
    std::string plainText() const;
    // The runs of the text with the markup applied to the base size and colour.
    std::vector<TextRun> runs() const;

    std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }

    // Parses markup; unknown or malformed tags are kept as plain text.
    static std::vector<TextRun> parseMarkup(const std::string& text, float baseSize, Color baseColor);
    static std::string stripMarkup(const std::string& text);

private:
    std::string m_text;
    float m_fontSize = 40;
    Color m_color { 0, 0, 0, 255 };
    HorizontalAlign m_hAlign = HorizontalAlign::Center;
    VerticalAlign m_vAlign = VerticalAlign::Middle;
};

} // namespace tovrin
