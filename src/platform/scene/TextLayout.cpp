#include "platform/scene/TextLayout.h"

#include "platform/scene/PhraseBreaker.h"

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

struct Span {
    size_t begin;
    size_t end;
};

// Marks that read as part of the character before them: they do not count
// as a line's characters when a short last line is looked for.
constexpr std::u32string_view kPunctuation
    = U"、。，．,.:;!?！？‼⁇⁈⁉)]}）］｝〕〉》」』】〙〗〟’”｠»・･…‥〜～"
      U"([{（［｛〔〈《「『【〘〖〝‘“｟«";

// A break between phrases is taken instead of a later one inside a phrase
// while the line keeps at least this share of the box.
constexpr float kPhraseLineShare = 0.7f;
// A short last line is lengthened by narrowing the two last lines down to
// this share of the box, never further.
constexpr float kNarrowestShare = 0.6f;

bool isStranded(const std::vector<Glyph>& glyphs, Span span)
{
    int characters = 0;
    for (size_t i = span.begin; i < span.end; ++i)
        if (!isSpace(glyphs[i].codepoint)
            && kPunctuation.find(glyphs[i].codepoint) == std::u32string_view::npos)
            ++characters;
    return characters <= 2;
}

// Greedy wrapping of glyphs [from, to) into lines no wider than `maxWidth`,
// breaking where the rules allow; where `phrase` marks the start of a
// phrase, the break moves back to it if the line stays long enough.
// `phrase[k - phraseBase]` is whether a phrase begins before glyphs[k].
std::vector<Span> wrapGreedy(const std::vector<Glyph>& glyphs, size_t from, size_t to, float maxWidth,
    const std::vector<bool>& phrase, size_t phraseBase)
{
    std::vector<Span> spans;
    size_t lineBegin = from;
    float lineWidth = 0;
    size_t lastBreak = 0; // a break is allowed before glyphs[lastBreak] (<= lineBegin: none on this line)
    size_t lastPhrase = 0; // the same, at the start of a phrase
    auto allowed
        = [&](size_t k) { return TextLayout::mayBreakBetween(glyphs[k - 1].codepoint, glyphs[k].codepoint); };
    auto note = [&](size_t k) {
        if (!allowed(k))
            return;
        lastBreak = k;
        if (phrase[k - phraseBase])
            lastPhrase = k;
    };
    for (size_t i = from; i < to; ++i) {
        const Glyph& g = glyphs[i];
        if (i > lineBegin)
            note(i);
        // Spaces may hang past the edge; they are dropped at a break.
        if (i > lineBegin && lineWidth + g.width > maxWidth + 0.01f && !isSpace(g.codepoint)) {
            // With no place to break, a mark that may not begin a line hangs
            // past the edge rather than start the next one.
            if (lastBreak <= lineBegin && TextLayout::mayNotBeginLine(g.codepoint)) {
                lineWidth += g.width;
                continue;
            }
            size_t breakAt = lastBreak > lineBegin ? lastBreak : i;
            if (lastPhrase > lineBegin && lastPhrase < breakAt) {
                float kept = 0;
                for (size_t k = lineBegin; k < lastPhrase; ++k)
                    kept += glyphs[k].width;
                if (kept >= maxWidth * kPhraseLineShare)
                    breakAt = lastPhrase;
            }
            spans.push_back({ lineBegin, breakAt });
            lineBegin = breakAt;
            while (lineBegin < to && isSpace(glyphs[lineBegin].codepoint) && lineBegin < i)
                ++lineBegin;
            lineWidth = 0;
            for (size_t k = lineBegin; k < i; ++k)
                lineWidth += glyphs[k].width;
            lastBreak = lastPhrase = 0;
            for (size_t k = lineBegin + 1; k <= i; ++k)
                note(k);
        }
        lineWidth += g.width;
    }
    spans.push_back({ lineBegin, to });
    return spans;
}

// One paragraph: wrapped greedily between phrases; then, when its last line
// holds only one or two characters (「くださ／い。」), the last two lines are
// wrapped again, a little narrower each time, until the last one is longer.
std::vector<Span> wrapParagraph(const std::vector<Glyph>& glyphs, size_t from, size_t to, float maxWidth)
{
    std::u32string text;
    for (size_t i = from; i < to; ++i)
        text += glyphs[i].codepoint;
    std::vector<bool> phrase = PhraseBreaker::japanese().boundaries(text);
    phrase.push_back(false);

    // Phrases are followed only where they cost no extra line.
    auto spans = wrapGreedy(glyphs, from, to, maxWidth, phrase, from);
    const std::vector<bool> none(phrase.size(), false);
    if (auto plain = wrapGreedy(glyphs, from, to, maxWidth, none, from); plain.size() < spans.size()) {
        spans = std::move(plain);
        phrase = none;
    }
    if (spans.size() < 2 || !isStranded(glyphs, spans.back()))
        return spans;
    const Span last = spans.back();
    const size_t tailBegin = spans[spans.size() - 2].begin;
    auto widthOf = [&](size_t a, size_t b) {
        float w = 0;
        for (size_t k = a; k < b; ++k)
            w += glyphs[k].width;
        return w;
    };
    // First choice: the latest start of a phrase in the line before from
    // which the rest still fits on the last line.
    for (size_t k = last.begin; k > tailBegin + 1; --k) {
        if (!phrase[k - 1 - from]
            || !TextLayout::mayBreakBetween(glyphs[k - 2].codepoint, glyphs[k - 1].codepoint))
            continue;
        size_t at = k - 1;
        if (widthOf(tailBegin, at) < maxWidth * kNarrowestShare - 0.01f)
            break;
        if (widthOf(at, to) <= maxWidth + 0.01f && !isStranded(glyphs, { at, to })) {
            spans.back() = { at, to };
            spans[spans.size() - 2].end = at;
            return spans;
        }
    }
    // Otherwise the two lines are wrapped again, narrower each time.
    float step = 0;
    for (size_t i = last.begin; i < last.end && step <= 0; ++i)
        step = glyphs[i].width;
    if (step <= 0)
        return spans;
    for (float width = maxWidth - step; width >= maxWidth * kNarrowestShare - 0.01f; width -= step) {
        auto tail = wrapGreedy(glyphs, tailBegin, to, width, phrase, from);
        if (tail.size() != 2)
            break;
        if (!isStranded(glyphs, tail.back())) {
            spans.pop_back();
            spans.pop_back();
            spans.insert(spans.end(), tail.begin(), tail.end());
            break;
        }
    }
    return spans;
}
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

    // Each paragraph (the text between two "\n") is wrapped on its own.
    std::vector<Span> spans;
    const float maxWidth = boxSize.x;
    for (size_t from = 0;;) {
        size_t to = from;
        while (to < glyphs.size() && glyphs[to].codepoint != U'\n')
            ++to;
        auto lines = wrapParagraph(glyphs, from, to, maxWidth);
        spans.insert(spans.end(), lines.begin(), lines.end());
        if (to >= glyphs.size())
            break;
        from = to + 1;
    }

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
