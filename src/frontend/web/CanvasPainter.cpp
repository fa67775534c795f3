/*
 * Replays a display list on the surface in list order, so later items cover earlier ones.
 * Rectangles pass through toSurface() first, while text is laid out from the item's size alone and
 * then shifted to the converted box. Layout and underline share the metrics set up in the
 * constructor, which go through the cache of advances, so the positions agree with each other.
 */
#include "frontend/web/CanvasPainter.h"

#include <algorithm>

namespace tovrin {

namespace {
// IPA Gothic's own line skip is one em, its ascent 0.88 em (1802 of 2048
// units); lines are 1.4 em apart as in the window, the extra leading split
// above and below the glyphs.
constexpr float kLineSpacing = 1.4f;
constexpr float kAscent = 0.88f;
} // namespace

CanvasPainter::CanvasPainter(CanvasSurface& surface)
    : m_surface(surface)
{
    // The metrics call back into this painter, so they must not be used after it is gone. The
    // ascent includes half the extra leading: at size 50 a line is 70 high and its baseline lies
    // 54 below the top.
    m_metrics.advance = [this](char32_t c, float size) { return advance(c, size); };
    m_metrics.lineHeight = [](float size) { return size * kLineSpacing; };
    m_metrics.ascent = [](float size) { return size * (kAscent + (kLineSpacing - 1) / 2); };
}

// Each character is measured once at size 100 and scaled from there: a measured 60 gives 30 at
// size 50.
float CanvasPainter::advance(char32_t c, float size)
{
    auto it = m_advances.find(c);
    if (it == m_advances.end())
        it = m_advances.emplace(c, m_surface.measure(c)).first;
    return it->second * size / 100;
}

// Moves the origin and flips y, starting from the top edge since the surface's y grows downwards;
// the canvas's top left corner lands on 0, 0 and sizes stay as they are.
Rect CanvasPainter::toSurface(const Rect& canvas)
{
    return { canvas.left() + kCanvasWidth / 2, kCanvasHeight / 2 - canvas.top(), canvas.width,
        canvas.height };
}

void CanvasPainter::draw(const DisplayList& list)
{
    m_surface.clear();
    int clips = 0;
    for (auto& item : list.items()) {
        switch (item.kind) {
        case DrawKind::Fill:
            m_surface.fillRect(toSurface(item.rect), item.color, item.cornerRadius);
            break;
        case DrawKind::Picture:
            m_surface.drawPicture(item.picture, toSurface(item.rect), item.color, item.preserveAspect);
            break;
        case DrawKind::Text:
            drawText(item);
            break;
        case DrawKind::Dim:
            for (auto& piece : item.pieces)
                m_surface.fillRect(toSurface(piece), item.color, 0);
            break;
        case DrawKind::PushClip:
            m_surface.pushClip(toSurface(item.rect));
            ++clips;
            break;
        case DrawKind::PopClip:
            if (clips > 0) {
                m_surface.popClip();
                --clips;
            }
            break;
        }
    }
    // Closes clips the list left open, so pushes and pops on the surface balance in every frame.
    for (; clips > 0; --clips)
        m_surface.popClip();
}

void CanvasPainter::drawText(const DrawItem& item)
{
    TextLayoutResult layout = TextLayout::layout(
        item.runs, { item.rect.width, item.rect.height }, item.hAlign, item.vAlign, m_metrics);
    Rect box = toSurface(item.rect);
    for (auto& line : layout.lines)
        for (auto& piece : line.pieces)
            if (!piece.text.empty() && piece.color.a > 0)
                m_surface.fillText(
                    piece.text, box.x + piece.x, box.y + piece.baseline, piece.size, piece.color);
    // Everything below belongs to a field with a caret; other texts end here, without an underline
    // too.
    if (!item.caret)
        return;
    // The part being composed is underlined; the caret stands after the text.
    Color ink = item.runs.empty() ? item.color : item.runs.back().color;
    float caretX = 0, caretTop = 0, caretHeight = 0;
    if (!layout.lines.empty()) {
        auto& last = layout.lines.back();
        // An empty last line has no piece to stand after, so the alignment places the caret: at
        // the left edge, the middle or the right edge. With no lines at all the caret keeps a
        // height of 0.
        caretX = last.pieces.empty() ? (item.hAlign == HorizontalAlign::Left ? 0
                         : item.hAlign == HorizontalAlign::Center            ? item.rect.width / 2
                                                                             : item.rect.width)
                                     : last.pieces.back().x + last.pieces.back().width;
        caretTop = last.top;
        caretHeight = last.height;
    }
    if (item.compositionFrom != std::string::npos) {
        for (auto& line : layout.lines) {
            for (auto& piece : line.pieces) {
                // `from` stays at -1 until a character at or past the byte offset
                // `compositionFrom` is met, so pieces wholly before it get no underline. With an
                // offset of 6 and three-byte characters from offset 0, the line starts under the
                // third one and runs to the piece's end.
                float x = piece.x, from = -1;
                for (size_t pos = 0; pos < piece.text.size();) {
                    size_t start = pos;
                    char32_t c = TextLayout::decode(piece.text, pos);
                    if (from < 0 && piece.plainOffset + start >= item.compositionFrom)
                        from = x;
                    x += m_metrics.advance(c, piece.size);
                }
                if (from >= 0)
                    m_surface.fillRect(
                        { box.x + from, box.y + line.top + line.height - std::max(2.0f, piece.size / 16),
                            x - from, std::max(2.0f, piece.size / 16) },
                        ink, 0);
            }
        }
    }
    m_surface.fillRect({ box.x + caretX, box.y + caretTop, 3, caretHeight }, ink, 0);
}

} // namespace tovrin
