#pragma once
// Lays out a marked-up text inside a box: wraps it into lines with the
// Japanese line-breaking rules and places each piece of one size and colour.
// The window front-end draws the result and the tests check it; the
// measuring is a callback, so this class knows nothing of fonts or SDL.
//
// Breaking: a line may break between two characters when either is wide
// (kana, kanji, full-width forms) or after a space; never before a character
// that may not begin a line (、。」』）ー・, small kana, closing marks) nor after
// one that may not end it (「『（, opening marks). "\n" always breaks. A word
// too long for the box is broken where it overflows.

#include "platform/scene/Geometry.h"
#include "platform/scene/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

// How wide characters are, in layout units, at a font size.
struct TextMetrics {
    std::function<float(char32_t codepoint, float size)> advance;
    // Height of one line and the distance from its top to the baseline
    // (leading included: the renderer places glyphs on the baseline).
    std::function<float(float size)> lineHeight;
    std::function<float(float size)> ascent;
};

// One run of text on one line: one size, one colour.
struct LaidOutPiece {
    std::string text;
    float size = 0;
    Color color;
    float x = 0; // from the box's left edge
    float baseline = 0; // from the box's top edge (y down); sizes on one line share it
    float width = 0;
    size_t plainOffset = 0; // byte offset of the piece in the text without markup
};

struct LaidOutLine {
    std::vector<LaidOutPiece> pieces;
    std::string text; // the whole line, for tests and the terminal
    float top = 0;
    float width = 0;
    float height = 0;
};

struct TextLayoutResult {
    std::vector<LaidOutLine> lines;
    float width = 0; // of the widest line
    float height = 0; // of all lines
};

class TextLayout {
public:
    // Wraps `runs` into lines of at most `boxWidth` and aligns them in a box
    // of `boxSize` (vertical alignment moves the block of lines as a whole).
    static TextLayoutResult layout(const std::vector<TextRun>& runs, Vec2 boxSize, HorizontalAlign hAlign,
        VerticalAlign vAlign, const TextMetrics& metrics);

    // The rules, for callers that break texts themselves.
    static bool mayNotBeginLine(char32_t c);
    static bool mayNotEndLine(char32_t c);
    static bool isWide(char32_t c);
    // Whether a line may break between `before` and `after`.
    static bool mayBreakBetween(char32_t before, char32_t after);

    // UTF-8 helpers: decodes one codepoint at `pos` and advances it (U+FFFD
    // for a malformed byte); encodes one codepoint.
    static char32_t decode(std::string_view text, size_t& pos);
    static void encode(char32_t c, std::string& out);
};

} // namespace tovrin
