/*
 * Scrolls a text taller than its viewport and checks that the range stays fixed while the content
 * moves, that offsets stop at the end, and that the scrollbar follows as a fraction from 0 to 1.
 */
#include "platform/scene/ScrollView.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Scrollbar.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(ScrollView, HowFarItCanScrollDoesNotChangeAsItScrolls)
{
    Scene scene;
    auto& viewport = scene.root().addChild(std::make_unique<SceneObject>("Viewport"));
    viewport.setSize({ 800, 400 });
    auto& content = viewport.addChild(std::make_unique<SceneObject>("Content"));
    content.setSize({ 800, 400 });
    auto& text = content.addChild(std::make_unique<SceneObject>("Text"));
    text.setSize({ 800, 1000 });
    text.setLocalPosition({ 0, 200 - 500 }); // its top at the viewport's top
    auto& bar = viewport.addChild(std::make_unique<SceneObject>("Bar")).addComponent<Scrollbar>();
    auto& view = viewport.addComponent<ScrollView>();
    view.setContent(&content);
    view.setScrollbar(&bar);

    // The text is 1000 high and the viewport 400, which leaves 600. The content object is only 400
    // high itself, so its children must be measured.
    ASSERT_FLOAT_EQ(view.maxOffset(), 600);
    view.setOffset(300);
    EXPECT_FLOAT_EQ(view.maxOffset(), 600);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    view.setOffset(1000);
    EXPECT_FLOAT_EQ(view.offset(), 600);
    EXPECT_FLOAT_EQ(bar.value(), 1.0f);
    view.setOffset(0);
    EXPECT_FLOAT_EQ(content.localPosition().y, 0);
    EXPECT_FLOAT_EQ(bar.value(), 0.0f);
}

} // namespace
} // namespace tovrin
