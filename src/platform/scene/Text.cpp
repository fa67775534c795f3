/*
 * Stores marked-up text with its base style and turns it into runs of uniform size and colour.
 * parseMarkup() makes one pass, asks readTag() about each '<' it meets, and keeps separate stacks
 * for sizes and colours, whose tops style the text being gathered. plainText() goes through the
 * same parser, so it drops exactly the tags that runs() recognises. Nothing is cached: each call
 * parses again.
 */
#include "platform/scene/Text.h"

#include <charconv>

namespace tovrin {

void Text::setText(std::string text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    markChanged();
}

void Text::setFontSize(float size)
{
    m_fontSize = size;
    markChanged();
}

void Text::setColor(Color color)
{
    m_color = color;
    markChanged();
}

void Text::setAlign(HorizontalAlign h, VerticalAlign v)
{
    m_hAlign = h;
    m_vAlign = v;
    markChanged();
}

std::string Text::plainText() const
{
    return stripMarkup(m_text);
}

std::vector<TextRun> Text::runs() const
{
    return parseMarkup(m_text, m_fontSize, m_color);
}

namespace {
enum class TagKind { None, SizeOpen, SizeClose, ColorOpen, ColorClose };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;
    float size = 0;
    Color color;
};

// Recognises a tag at text[pos] ('<'); TagKind::None when it is not one.
Tag readTag(const std::string& text, size_t pos)
{
    size_t close = text.find('>', pos);
    if (close == std::string::npos)
        return {};
    std::string_view body(text.data() + pos + 1, close - pos - 1);
    Tag tag;
    tag.length = close - pos + 1;
    if (body == "/size") {
        tag.kind = TagKind::SizeClose;
    } else if (body == "/color") {
        tag.kind = TagKind::ColorClose;
    } else if (body.starts_with("size=")) {
        auto digits = body.substr(5);
        float value = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The number must fill the rest of the tag and be above zero; 20px or 0 leaves the tag as
        // text.
        if (ec != std::errc() || ptr != digits.data() + digits.size() || value <= 0)
            return {};
        tag.kind = TagKind::SizeOpen;
        tag.size = value;
    } else if (body.starts_with("color=")) {
        auto colour = Color::parse(body.substr(6));
        if (!colour)
            return {};
        tag.kind = TagKind::ColorOpen;
        tag.color = *colour;
    }
    // An unknown body gets here with kind None but a length set, so callers must test kind.
    return tag;
}
} // namespace

std::vector<TextRun> Text::parseMarkup(const std::string& text, float baseSize, Color baseColor)
{
    std::vector<TextRun> runs;
    // The base entry is never popped, so back() stays valid even after stray closing tags.
    std::vector<float> sizes { baseSize };
    std::vector<Color> colors { baseColor };
    std::string current;
    auto flush = [&] {
        if (current.empty())
            return;
        // Joins text whose style did not change, such as around a tag that repeats the current
        // size.
        if (!runs.empty() && runs.back().size == sizes.back() && runs.back().color == colors.back())
            runs.back().text += current;
        else
            runs.push_back({ current, sizes.back(), colors.back() });
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            Tag tag = readTag(text, i);
            if (tag.kind != TagKind::None) {
                // Text gathered so far belongs to the old style, so it goes out before the stacks
                // change.
                flush();
                switch (tag.kind) {
                case TagKind::SizeOpen:
                    sizes.push_back(tag.size);
                    break;
                case TagKind::SizeClose:
                    if (sizes.size() > 1)
                        sizes.pop_back();
                    break;
                case TagKind::ColorOpen:
                    colors.push_back(tag.color);
                    break;
                case TagKind::ColorClose:
                    if (colors.size() > 1)
                        colors.pop_back();
                    break;
                case TagKind::None:
                    break;
                }
                i += tag.length;
                continue;
            }
        }
        // A '<' that starts no tag advances by one character only, so a real tag right after it is
        // still found.
        current += text[i++];
    }
    flush();
    return runs;
}

std::string Text::stripMarkup(const std::string& text)
{
    std::string plain;
    // Only the text is kept, so the base size and colour do not matter.
    for (auto& run : parseMarkup(text, 1, {}))
        plain += run.text;
    return plain;
}

} // namespace tovrin
