#include "frontend/sdl/SdlRenderer.h"

#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options)
    : m_renderer(renderer)
    , m_options(std::move(options))
    , m_text(renderer, m_options.fontPath)
    , m_pictures(renderer, m_options.pictureFolder, m_options.report, m_options.locate)
{
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::setTargetSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_transform = CanvasTransform::fit(width, height);
    m_invalid = true;
}

bool SdlRenderer::drawIfChanged(const Scene& scene, const DisplayOptions& options)
{
    if (!m_invalid && scene.visualVersion() == m_drawnVersion && !scene.transitionsRunning())
        return false;
    drawScene(scene, options);
    return true;
}

void SdlRenderer::drawScene(const Scene& scene, const DisplayOptions& options)
{
    m_drawnVersion = scene.visualVersion();
    m_invalid = false;
    ++m_drawCount;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    PixelRect canvas = m_transform.canvasPixels();
    SDL_Rect area { canvas.x, canvas.y, canvas.w, canvas.h };
    SDL_SetRenderDrawColor(m_renderer, 255, 255, 255, 255);
    SDL_RenderFillRect(m_renderer, &area);
    m_clips.clear();
    // Nothing is drawn on the letterbox bars.
    m_clips.push_back(area);
    SDL_RenderSetClipRect(m_renderer, &area);
    draw(DisplayList::build(scene, options));
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_text.endFrame();
}

void SdlRenderer::draw(const DisplayList& list)
{
    m_caret.reset();
    for (auto& item : list.items()) {
        switch (item.kind) {
        case DrawKind::Fill:
            fillRect(item.rect, item.color, item.cornerRadius);
            break;
        case DrawKind::Picture:
            drawPicture(item);
            break;
        case DrawKind::Text:
            drawText(item);
            break;
        case DrawKind::Dim:
            for (auto& piece : item.pieces)
                fillRect(piece, item.color, 0);
            break;
        case DrawKind::PushClip:
            pushClip(item.rect);
            break;
        case DrawKind::PopClip:
            popClip();
            break;
        }
    }
}

void SdlRenderer::pushClip(const Rect& rect)
{
    PixelRect p = m_transform.toPixels(rect);
    SDL_Rect r { p.x, p.y, std::max(0, p.w), std::max(0, p.h) };
    if (!m_clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&r, &m_clips.back(), &out))
            out = { r.x, r.y, 0, 0 };
        r = out;
    }
    m_clips.push_back(r);
    // A zero-sized clip would mean "no clip" to SDL; one pixel off-target hides all.
    SDL_Rect applied = r.w > 0 && r.h > 0 ? r : SDL_Rect { -10, -10, 1, 1 };
    SDL_RenderSetClipRect(m_renderer, &applied);
}

void SdlRenderer::popClip()
{
    if (m_clips.size() > 1)
        m_clips.pop_back();
    SDL_RenderSetClipRect(m_renderer, &m_clips.back());
}

void SdlRenderer::fillRect(const Rect& rect, Color color, float cornerRadius)
{
    PixelRect p = m_transform.toPixels(rect);
    if (p.w <= 0 || p.h <= 0)
        return;
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    // An opaque fill needs no blending (the software renderer then just sets pixels).
    SDL_SetRenderDrawBlendMode(m_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int radius
        = std::min({ static_cast<int>(std::lround(cornerRadius * m_transform.scale())), p.w / 2, p.h / 2 });
    if (radius <= 1) {
        SDL_Rect r { p.x, p.y, p.w, p.h };
        SDL_RenderFillRect(m_renderer, &r);
        return;
    }
    // Rows of the rounded corners, then the middle: disjoint, so blending is even.
    m_spans.clear();
    for (int row = 0; row < radius; ++row) {
        float dy = radius - row - 0.5f;
        int inset
            = static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy))));
        m_spans.push_back({ p.x + inset, p.y + row, p.w - 2 * inset, 1 });
        m_spans.push_back({ p.x + inset, p.y + p.h - 1 - row, p.w - 2 * inset, 1 });
    }
    m_spans.push_back({ p.x, p.y + radius, p.w, p.h - 2 * radius });
    SDL_RenderFillRects(m_renderer, m_spans.data(), static_cast<int>(m_spans.size()));
}

void SdlRenderer::drawPicture(const DrawItem& item)
{
    const PictureTexture* found = m_pictures.find(item.picture);
    if (!found) {
        fillRect(item.rect, item.color, item.cornerRadius);
        return;
    }
    Rect r = item.rect;
    if (item.preserveAspect && found->width > 0 && found->height > 0) {
        float fit = std::min(r.width / found->width, r.height / found->height);
        float w = found->width * fit, h = found->height * fit;
        r = { r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h };
    }
    PixelRect p = m_transform.toPixels(r);
    if (p.w <= 0 || p.h <= 0)
        return;
    const PictureTexture* picture = m_pictures.get(item.picture, p.w, p.h);
    if (!picture) {
        fillRect(item.rect, item.color, item.cornerRadius);
        return;
    }
    SDL_Rect dst { p.x, p.y, p.w, p.h };
    // An opaque picture drawn opaque is copied without blending.
    bool blend = !picture->opaque || item.color.a < 255;
    SDL_SetTextureBlendMode(picture->texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture->texture, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(picture->texture, item.color.a);
    SDL_RenderCopy(m_renderer, picture->texture, nullptr, &dst);
}

TextLayoutResult SdlRenderer::layoutText(const DrawItem& item)
{
    return TextLayout::layout(item.runs, { item.rect.width, item.rect.height }, item.hAlign, item.vAlign,
        m_text.metrics(m_transform.scale()));
}

void SdlRenderer::drawText(const DrawItem& item)
{
    float scale = m_transform.scale();
    TextLayoutResult layout = layoutText(item);
    float left = m_transform.toPixelX(item.rect.left());
    float top = m_transform.toPixelY(item.rect.top());
    for (auto& line : layout.lines) {
        for (auto& piece : line.pieces) {
            int px = SdlTextCache::pixelSize(piece.size, scale);
            const TextTexture* t
                = m_text.texture(piece.text, px, { piece.color.r, piece.color.g, piece.color.b, 255 });
            if (!t)
                continue;
            TTF_Font* font = m_text.font(px);
            int glyphAscent = font ? TTF_FontAscent(font) : px;
            SDL_Rect dst { static_cast<int>(std::lround(left + piece.x * scale)),
                static_cast<int>(std::lround(top + piece.baseline * scale)) - glyphAscent, t->width,
                t->height };
            SDL_SetTextureAlphaMod(t->texture, piece.color.a);
            SDL_RenderCopy(m_renderer, t->texture, nullptr, &dst);
        }
    }
    if (!item.caret)
        return;
    // The part being composed is underlined; the caret stands after the text.
    TextMetrics metrics = m_text.metrics(scale);
    Color ink = item.runs.empty() ? item.color : item.runs.back().color;
    float caretX = 0, caretY = 0, caretH = 0;
    if (!layout.lines.empty()) {
        auto& last = layout.lines.back();
        caretX = last.pieces.empty() ? (item.hAlign == HorizontalAlign::Left ? 0
                         : item.hAlign == HorizontalAlign::Center            ? item.rect.width / 2
                                                                             : item.rect.width)
                                     : last.pieces.back().x + last.pieces.back().width;
        caretY = last.top;
        caretH = last.height;
    }
    // Where the input method's candidate window goes: under the word being
    // composed (from its first character to the caret), else at the caret.
    Rect caret { item.rect.left() + caretX, item.rect.top() - caretY - caretH, std::max(2.0f, 2 / scale),
        caretH };
    m_caret = caret;
    bool composingStartFound = false;
    if (item.compositionFrom != std::string::npos) {
        for (auto& line : layout.lines) {
            for (auto& piece : line.pieces) {
                float x = piece.x, from = -1;
                size_t offset = piece.plainOffset;
                for (size_t pos = 0; pos < piece.text.size();) {
                    size_t start = pos;
                    char32_t c = TextLayout::decode(piece.text, pos);
                    if (from < 0 && offset + start >= item.compositionFrom)
                        from = x;
                    x += metrics.advance(c, piece.size);
                }
                if (from >= 0) {
                    Rect underline { item.rect.left() + from, item.rect.top() - line.top - line.height,
                        x - from, std::max(2.0f, piece.size / 16) };
                    fillRect(underline, ink, 0);
                    if (!composingStartFound) {
                        composingStartFound = true;
                        float left = item.rect.left() + from;
                        bool sameLine = &line == &layout.lines.back();
                        m_caret = Rect { left, item.rect.top() - line.top - line.height,
                            sameLine ? std::max(caret.right() - left, caret.width) : caret.width,
                            line.height };
                    }
                }
            }
        }
    }
    fillRect(caret, ink, 0);
}

} // namespace tovrin
