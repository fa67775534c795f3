#include "platform/scene/TextLayout.h"

#include <algorithm>

namespace tovrin {

namespace {
constexpr std::u32string_view kNoBegin = U"、。，．,.:;!?！？‼⁇⁈⁉)]}）］｝〕〉》」』】〙〗〟’”｠»"
                                         U"ー・ｰ･ゝゞヽヾ々〻ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
                                         U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ…‥〜～";
constexpr std::u32string_view kNoEnd = U"([{（［｛〔〈《「『【〘〖〝‘“｟«";

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

struct Glyph {
    char32_t codepoint = 0;
    size_t run = 0;
    size_t plainOffset = 0;
    size_t bytes = 0;
    float width = 0;
};
} // namespace

bool TextLayout::mayNotBeginLine(char32_t c)
{
    return kNoBegin.find(c) != std::u32string_view::npos;
}

bool TextLayout::mayNotEndLine(char32_t c)
{
    return kNoEnd.find(c) != std::u32string_view::npos;
}

bool TextLayout::isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool TextLayout::mayBreakBetween(char32_t before, char32_t after)
{
    if (mayNotBeginLine(after) || mayNotEndLine(before))
        return false;
    if (isSpace(before))
        return true;
    if (isSpace(after))
        return false;
    return isWide(before) || isWide(after);
}

char32_t TextLayout::decode(std::string_view text, size_t& pos)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(pos);
    int length = first < 0x80  ? 1
        : (first >> 5) == 0x6  ? 2
        : (first >> 4) == 0xE  ? 3
        : (first >> 3) == 0x1E ? 4
                               : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? first : first & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    pos += length;
    return c;
}

void TextLayout::encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

TextLayoutResult TextLayout::layout(const std::vector<TextRun>& runs, Vec2 boxSize, HorizontalAlign hAlign,
    VerticalAlign vAlign, const TextMetrics& metrics)
{
    std::vector<Glyph> glyphs;
    size_t plain = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        for (size_t pos = 0; pos < text.size();) {
            size_t start = pos;
            char32_t c = decode(text, pos);
            if (c == U'\r') {
                plain += pos - start;
                continue;
            }
            float width = c == U'\n' ? 0 : metrics.advance(c, runs[r].size);
            glyphs.push_back({ c, r, plain, pos - start, width });
            plain += pos - start;
        }
    }

    // Greedy wrapping: each line is [begin, end) of `glyphs`.
    struct Span {
        size_t begin;
        size_t end;
    };
    std::vector<Span> spans;
    const float maxWidth = boxSize.x;
    size_t lineBegin = 0;
    float lineWidth = 0;
    size_t lastBreak = 0; // a break is allowed before glyphs[lastBreak] (0: none yet on this line)
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.codepoint == U'\n') {
            spans.push_back({ lineBegin, i });
            lineBegin = i + 1;
            lineWidth = 0;
            lastBreak = 0;
            continue;
        }
        if (i > lineBegin && mayBreakBetween(glyphs[i - 1].codepoint, g.codepoint))
            lastBreak = i;
        // Spaces may hang past the edge; they are dropped at a break.
        if (i > lineBegin && lineWidth + g.width > maxWidth + 0.01f && !isSpace(g.codepoint)) {
            // With no place to break, a mark that may not begin a line hangs
            // past the edge rather than start the next one.
            if (lastBreak <= lineBegin && mayNotBeginLine(g.codepoint)) {
                lineWidth += g.width;
                continue;
            }
            size_t breakAt = lastBreak > lineBegin ? lastBreak : i;
            spans.push_back({ lineBegin, breakAt });
            lineBegin = breakAt;
            while (lineBegin < glyphs.size() && isSpace(glyphs[lineBegin].codepoint) && lineBegin < i)
                ++lineBegin;
            lineWidth = 0;
            for (size_t k = lineBegin; k < i; ++k)
                lineWidth += glyphs[k].width;
            lastBreak = 0;
            for (size_t k = lineBegin + 1; k <= i; ++k)
                if (mayBreakBetween(glyphs[k - 1].codepoint, glyphs[k].codepoint))
                    lastBreak = k;
        }
        lineWidth += g.width;
    }
    spans.push_back({ lineBegin, glyphs.size() });

    TextLayoutResult result;
    float baseSize = runs.empty() ? 0 : runs.front().size;
    for (auto& span : spans) {
        size_t end = span.end;
        while (end > span.begin && isSpace(glyphs[end - 1].codepoint))
            --end;
        LaidOutLine line;
        float lineAscent = 0;
        float lineHeight = 0;
        bool any = false;
        for (size_t i = span.begin; i < end; ++i) {
            const Glyph& g = glyphs[i];
            const TextRun& run = runs[g.run];
            if (line.pieces.empty() || line.pieces.back().size != run.size
                || line.pieces.back().color != run.color) {
                line.pieces.push_back({ {}, run.size, run.color, line.width, 0, 0, g.plainOffset });
            }
            encode(g.codepoint, line.pieces.back().text);
            encode(g.codepoint, line.text);
            line.pieces.back().width += g.width;
            line.width += g.width;
            lineAscent = std::max(lineAscent, metrics.ascent(run.size));
            lineHeight = std::max(lineHeight, metrics.lineHeight(run.size));
            any = true;
        }
        if (!any) {
            // An empty line keeps the height of the size in force there.
            float size = span.begin < glyphs.size() ? runs[glyphs[span.begin].run].size : baseSize;
            lineHeight = metrics.lineHeight(size);
            lineAscent = metrics.ascent(size);
        }
        line.height = lineHeight;
        line.top = result.height;
        for (auto& piece : line.pieces)
            piece.baseline = line.top + lineAscent;
        result.height += lineHeight;
        result.width = std::max(result.width, line.width);
        result.lines.push_back(std::move(line));
    }

    float dy = vAlign == VerticalAlign::Top ? 0
        : vAlign == VerticalAlign::Middle   ? (boxSize.y - result.height) / 2
                                            : boxSize.y - result.height;
    for (auto& line : result.lines) {
        float dx = hAlign == HorizontalAlign::Left ? 0
            : hAlign == HorizontalAlign::Center    ? (boxSize.x - line.width) / 2
                                                   : boxSize.x - line.width;
        line.top += dy;
        for (auto& piece : line.pieces) {
            piece.x += dx;
            piece.baseline += dy;
        }
    }
    return result;
}

} // namespace tovrin
