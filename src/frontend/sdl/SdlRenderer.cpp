/*
 * Turns a scene's display list into SDL calls, redrawing as little as the target allows. A frame
 * builds the list, prepares its pictures, finds what differs from the list drawn before, then
 * paints the items in order over a white canvas. Measuring and painting run the same item code:
 * while m_measuring is set, the pixel helpers only add to m_item, so bounds come from the geometry
 * that is drawn. The clip stack, the caret and the per-item pixels are shared state, which is why
 * changedArea must run before a partial draw.
 */
#include "frontend/sdl/SdlRenderer.h"

#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

// The renderer is borrowed and must outlive this object, whose text cache destroys its textures on
// the way out. m_text and m_pictures read m_options, not the moved-from parameter, so m_options
// has to stay declared before them.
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
    // Calls with an unchanged size cost nothing; a real change makes every recorded pixel position
    // stale, hence the whole drawing.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_transform = CanvasTransform::fit(width, height);
    m_invalid = true;
}

bool SdlRenderer::drawIfChanged(const Scene& scene, const DisplayOptions& options)
{
    // A running transition changes the look without moving the version, so it must get past this
    // test too.
    if (!m_invalid && !m_changed && scene.visualVersion() == m_drawnVersion && !scene.transitionsRunning())
        return false;
    m_drawnVersion = scene.visualVersion();
    m_changed = false;
    DisplayList list = DisplayList::build(scene, options);
    // This comes before changedArea because measuring a picture already asks for its texture at
    // the final size.
    preparePictures(list);
    if (m_invalid || !m_options.keepsPixels) {
        drawList(std::move(list), std::nullopt);
        return true;
    }
    SDL_Rect area = changedArea(list);
    if (SDL_RectEmpty(&area)) {
        // Nothing looks different; the new list is the one drawn (the same
        // items, perhaps of new objects).
        m_drawnList = std::move(list);
        return false;
    }
    drawList(std::move(list), area);
    return true;
}

// Paints the whole target whatever the version says. It records the version, so a drawIfChanged
// right after it has nothing to do unless something was marked or a transition runs.
void SdlRenderer::drawScene(const Scene& scene, const DisplayOptions& options)
{
    m_drawnVersion = scene.visualVersion();
    DisplayList list = DisplayList::build(scene, options);
    preparePictures(list);
    drawList(std::move(list), std::nullopt);
}

void SdlRenderer::drawList(DisplayList list, std::optional<SDL_Rect> area)
{
    m_invalid = false;
    ++m_drawCount;
    PixelRect canvas = m_transform.canvasPixels();
    SDL_Rect whole { canvas.x, canvas.y, canvas.w, canvas.h };
    SDL_Rect base = whole;
    // A partial drawing leaves the bars and the rest of the canvas as they are. A whole one first
    // clears the target to black, which is what makes the letterbox bars.
    if (area) {
        SDL_IntersectRect(&whole, &*area, &base);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    m_drawnArea = area ? std::optional<SDL_Rect>(base) : std::nullopt;
    // Nothing is drawn on the letterbox bars.
    SDL_RenderSetClipRect(m_renderer, &base);
    SDL_SetRenderDrawColor(m_renderer, 255, 255, 255, 255);
    // White replaces the old pixels inside the base, so translucent items blend over a fresh
    // ground and not over their own last drawing.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(m_renderer, &base);
    m_clips.clear();
    // The bottom clip is the canvas or the changed part of it. Later clips are intersected with
    // it, and popClip does not remove it, so an unmatched pop cannot empty the stack.
    m_clips.push_back(base);
    draw(list, area ? &base : nullptr);
    m_drawnList = std::move(list);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Ageing comes last because it may destroy textures. Items left out of a partial drawing do
    // not refresh theirs, so in a large cache those can be dropped and rendered again later.
    m_text.endFrame();
}

namespace {

// False when either rectangle is empty, so an item that covers no pixels is left out of a partial
// drawing.
bool overlap(const SDL_Rect& a, const SDL_Rect& b)
{
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

// Keeps one bounding box: columns 0 to 10 and 30 to 40 give 0 to 40, the gap included. An empty
// area takes the first real rectangle as it is, so its 0,0 corner does not stretch the result.
void grow(SDL_Rect& area, const SDL_Rect& r)
{
    if (SDL_RectEmpty(&r))
        return;
    if (SDL_RectEmpty(&area))
        area = r;
    else
        SDL_UnionRect(&area, &r, &area);
}

} // namespace

SDL_Rect SdlRenderer::changedArea(const DisplayList& list)
{
    const auto& before = m_drawnList.items();
    const auto& now = list.items();
    // The items alike at the start and at the end draw the same pixels;
    // those between them may differ wherever they were or are now.
    std::size_t head = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head])
        ++head;
    std::size_t tail = 0;
    // Subtracting head keeps the two runs from sharing an item. With A B C before and A X C now,
    // head and tail are both 1, leaving B's old pixels and X's new ones to redraw.
    while (tail < before.size() - head && tail < now.size() - head
        && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    SDL_Rect area {};
    for (std::size_t i = head; i + tail < before.size() && i < m_drawnPixels.size(); ++i)
        grow(area, m_drawnPixels[i].bounds);
    // What the new list draws: kept, or measured where it changed.
    std::vector<ItemPixels>& pixels = m_listPixels;
    pixels.assign(now.size(), {});
    for (std::size_t i = 0; i < now.size(); ++i) {
        bool kept = i < head || i + tail >= now.size();
        // Items of the tail are matched by their distance from the end: with 5 items before and 7
        // now, item 5 was item 3. For an item that is not kept the unsigned result may wrap, so it
        // is used only after testing kept.
        std::size_t was = i < head ? i : before.size() - (now.size() - i);
        if (kept && was < m_drawnPixels.size()) {
            pixels[i] = m_drawnPixels[was];
        } else {
            pixels[i] = measure(now[i]);
            if (!kept)
                grow(area, pixels[i].bounds);
        }
    }
    if (SDL_RectEmpty(&area))
        return {};
    // A resampled picture the area reaches is redrawn whole (which may reach more).
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& p : pixels) {
            if (!p.resampled || !overlap(p.bounds, area))
                continue;
            SDL_Rect both {};
            SDL_UnionRect(&p.bounds, &area, &both);
            if (!SDL_RectEquals(&both, &area)) {
                area = both;
                grew = true;
            }
        }
    }
    PixelRect canvas = m_transform.canvasPixels();
    SDL_Rect whole { canvas.x, canvas.y, canvas.w, canvas.h };
    SDL_Rect inside {};
    if (!SDL_IntersectRect(&area, &whole, &inside))
        return {};
    return inside;
}

SdlRenderer::ItemPixels SdlRenderer::measure(const DrawItem& item)
{
    m_measuring = true;
    // Drawing a text with a caret overwrites m_caret, so it is put back: measuring must not move
    // the caret reported for the last drawing.
    std::optional<Rect> caret = m_caret;
    drawItem(item);
    m_caret = caret;
    m_measuring = false;
    return m_item;
}

void SdlRenderer::draw(const DisplayList& list, const SDL_Rect* area)
{
    const auto& items = list.items();
    // Drawing a part, an item that does not reach it is left as it is (its
    // pixels known from changedArea), and so is the caret of a field left out.
    const bool part = area && m_listPixels.size() == items.size();
    if (!part || std::none_of(items.begin(), items.end(), [](const DrawItem& i) { return i.caret; }))
        m_caret.reset();
    m_drawnPixels.clear();
    m_drawnPixels.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Clip items run even when they lie outside the area. Leaving out a push but running its
        // pop would take away the clip of an enclosing item.
        bool clip = item.kind == DrawKind::PushClip || item.kind == DrawKind::PopClip;
        if (part && !clip && !overlap(m_listPixels[i].bounds, *area)) {
            m_drawnPixels.push_back(m_listPixels[i]);
            continue;
        }
        drawItem(item);
        m_drawnPixels.push_back(m_item);
    }
}

void SdlRenderer::drawItem(const DrawItem& item)
{
    // Starts empty and grows with each rectangle or texture the item draws, so an item made of
    // several pieces ends with the box around them all.
    m_item = {};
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

void SdlRenderer::fillPixels(const SDL_Rect* rects, int count)
{
    for (int i = 0; i < count; ++i)
        grow(m_item.bounds, rects[i]);
    if (!m_measuring)
        SDL_RenderFillRects(m_renderer, rects, count);
}

void SdlRenderer::copyPixels(SDL_Texture* texture, const SDL_Rect& dst)
{
    grow(m_item.bounds, dst);
    int w = 0, h = 0;
    // Text textures are copied at their own size and so do not count as resampled; a picture does
    // when its texture differs from the target rectangle.
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && (w != dst.w || h != dst.h))
        m_item.resampled = true;
    if (!m_measuring)
        SDL_RenderCopy(m_renderer, texture, nullptr, &dst);
}

void SdlRenderer::pushClip(const Rect& rect)
{
    PixelRect p = m_transform.toPixels(rect);
    SDL_Rect r { p.x, p.y, std::max(0, p.w), std::max(0, p.h) };
    // A clip that moves changes what the items after it show, inside it.
    m_item.bounds = r;
    if (m_measuring)
        return;
    if (!m_clips.empty()) {
        SDL_Rect out;
        // Without overlap the clip is stored with no size, so a clip pushed inside it comes out
        // empty as well.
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
    if (m_measuring)
        return;
    if (m_clips.size() > 1)
        m_clips.pop_back();
    SDL_RenderSetClipRect(m_renderer, &m_clips.back());
}

void SdlRenderer::fillRect(const Rect& rect, Color color, float cornerRadius)
{
    PixelRect p = m_transform.toPixels(rect);
    if (p.w <= 0 || p.h <= 0)
        return;
    if (!m_measuring) {
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        // An opaque fill needs no blending (the software renderer then just sets pixels).
        SDL_SetRenderDrawBlendMode(m_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    // Half the width and height limit the radius: 8 pixels on a bar 10 high become 5. This also
    // keeps the top and bottom corner rows from overlapping.
    int radius
        = std::min({ static_cast<int>(std::lround(cornerRadius * m_transform.scale())), p.w / 2, p.h / 2 });
    if (radius <= 1) {
        SDL_Rect r { p.x, p.y, p.w, p.h };
        fillPixels(&r, 1);
        return;
    }
    // Rows of the rounded corners, then the middle: disjoint, so blending is even.
    m_spans.clear();
    for (int row = 0; row < radius; ++row) {
        // Measured from the middle of the pixel row to the centre of the corner circle. With
        // radius 4 the insets are 2, 1, 0 and 0, so on a fill 20 wide the first row is 16 wide.
        float dy = radius - row - 0.5f;
        int inset
            = static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy))));
        m_spans.push_back({ p.x + inset, p.y + row, p.w - 2 * inset, 1 });
        m_spans.push_back({ p.x + inset, p.y + p.h - 1 - row, p.w - 2 * inset, 1 });
    }
    m_spans.push_back({ p.x, p.y + radius, p.w, p.h - 2 * radius });
    fillPixels(m_spans.data(), static_cast<int>(m_spans.size()));
}

PixelRect SdlRenderer::picturePixels(const DrawItem& item, const PictureTexture& found) const
{
    Rect r = item.rect;
    if (item.preserveAspect && found.width > 0 && found.height > 0) {
        // The smaller ratio makes the whole picture fit, centred in what is left: 200 by 100 in a
        // 100 by 100 rectangle gives 0.5, so 100 by 50 with 25 free on either side.
        float fit = std::min(r.width / found.width, r.height / found.height);
        float w = found.width * fit, h = found.height * fit;
        r = { r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h };
    }
    return m_transform.toPixels(r);
}

void SdlRenderer::preparePictures(const DisplayList& list)
{
    m_pictureRequests.clear();
    for (const DrawItem& item : list.items()) {
        if (item.kind != DrawKind::Picture)
            continue;
        const PictureTexture* found = m_pictures.find(item.picture);
        if (!found)
            continue;
        // The same computation as in drawPicture, so the size prepared is the size it asks for
        // later.
        PixelRect p = picturePixels(item, *found);
        if (p.w > 0 && p.h > 0)
            m_pictureRequests.push_back({ item.picture, p.w, p.h });
    }
    m_pictures.prepare(m_pictureRequests);
}

void SdlRenderer::drawPicture(const DrawItem& item)
{
    const PictureTexture* found = m_pictures.find(item.picture);
    if (!found) {
        fillRect(item.rect, item.color, item.cornerRadius);
        return;
    }
    PixelRect p = picturePixels(item, *found);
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
    // Blend mode, tint and alpha stay on an SDL texture, so all three are set before each copy;
    // otherwise an item could show the tint or fade of one drawn earlier.
    SDL_SetTextureBlendMode(picture->texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture->texture, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(picture->texture, item.color.a);
    copyPixels(picture->texture, dst);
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
            // Asked for again because a cached texture does not touch the font, whose one face may
            // still be set to another size.
            TTF_Font* font = m_text.font(px);
            int glyphAscent = font ? TTF_FontAscent(font) : px;
            // The baseline is rounded first and the ascent taken off after, so pieces of different
            // sizes with one baseline stand on the same pixel row.
            SDL_Rect dst { static_cast<int>(std::lround(left + piece.x * scale)),
                static_cast<int>(std::lround(top + piece.baseline * scale)) - glyphAscent, t->width,
                t->height };
            SDL_SetTextureAlphaMod(t->texture, piece.color.a);
            copyPixels(t->texture, dst);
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
        // An empty last line has no piece to stand after, so the alignment decides: left edge,
        // middle or right edge.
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
                    // Offsets count bytes of the plain text. With compositionFrom 6, a piece at
                    // offset 3 holding three-byte characters is underlined from its second one; a
                    // piece wholly before that point keeps -1 and gets no line.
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
                        // On the caret's own line the rectangle runs to the caret's right edge:
                        // from 100 to a caret at 160, 2 wide, gives 62. A word that began on an
                        // earlier line gets just the caret's width at its start.
                        bool sameLine = &line == &layout.lines.back();
                        m_caret = Rect { left, item.rect.top() - line.top - line.height,
                            sameLine ? std::max(caret.right() - left, caret.width) : caret.width,
                            line.height };
                    }
                }
            }
        }
    }
    // Draws the thin bar and not m_caret, which may by now span the whole composed word.
    fillRect(caret, ink, 0);
}

} // namespace tovrin
