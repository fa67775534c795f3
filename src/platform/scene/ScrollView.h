#pragma once
// A scroll view: its object's rectangle is the viewport, which clips what is
// drawn and tapped inside it; `content` is the object that moves. The offset
// is how far the content is scrolled up, in layout units (0: at its top).

#include "platform/scene/Component.h"

namespace tovrin {

class SceneObject;
class Scrollbar;

class ScrollView final : public Component {
public:
    SceneObject* content() const { return m_content; }
    void setContent(SceneObject* content) { m_content = content; }
    Scrollbar* scrollbar() const { return m_scrollbar; }
    void setScrollbar(Scrollbar* scrollbar) { m_scrollbar = scrollbar; }

    float offset() const { return m_offset; }
    // Scrolls by moving the content; clamps to what the content's children need.
    void setOffset(float offset);
    void scrollBy(float delta) { setOffset(m_offset + delta); }
    // How far the content can scroll: the extent of its active children below
    // the viewport's top, less the viewport's height.
    float maxOffset() const;

    std::unique_ptr<Component> clone() const override { return std::make_unique<ScrollView>(); }

private:
    SceneObject* m_content = nullptr;
    Scrollbar* m_scrollbar = nullptr;
    float m_offset = 0;
    float m_contentBaseY = 0;
    bool m_baseKnown = false;
};

} // namespace tovrin
