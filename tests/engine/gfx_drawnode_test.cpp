// Direct line drawing: order, width in pixels, colour, and nothing drawn when empty.
#include <gtest/gtest.h>

#include "engine/DrawNode.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::RecordingRenderer;

namespace {

TEST(DrawNode, EmptyNodeDrawsNothing) {
    RecordingRenderer r;
    RefPtr<DrawNode> n = DrawNode::create();
    n->visit(r, AffineTransform::identity());
    // Lines arrive in r.lines and dots in r.calls, so both have to stay empty.
    EXPECT_TRUE(r.lines.empty());
    EXPECT_TRUE(r.calls.empty());
}

TEST(DrawNode, LinesInOrderWithWidthAndColourInPixels) {
    RecordingRenderer r;
    RefPtr<DrawNode> n = DrawNode::create();
    n->setPosition(10, 20);
    n->drawLine({0, 0}, {30, 0}, 2, Color4F{1, 0, 0, 1});
    n->drawLine({0, 5}, {30, 5}, 1, Color4F{0, 0, 1, 1});
    // Points to pixels at content scale 2, y flipped, on a 100-pixel-high target.
    const AffineTransform toPixels{2, 0, 0, -2, 0, 100};
    n->visit(r, toPixels);
    ASSERT_EQ(r.lines.size(), 2u);
    // The node's position is added first, then the transform applies: (0, 0) becomes (10, 20) and
    // then (2 * 10, 100 - 2 * 20) = (20, 60). The width of 2 points doubles to 4 pixels.
    EXPECT_EQ(r.lines[0].points, (std::vector<Vec2>{{20, 60}, {80, 60}}));
    EXPECT_FLOAT_EQ(r.lines[0].width, 4);
    EXPECT_EQ(r.lines[0].color, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(r.lines[1].color, (Color4B{0, 0, 255, 255})) << "the later line is drawn last, on top";
}

TEST(DrawNode, ShapesAndClear) {
    RecordingRenderer r;
    RefPtr<DrawNode> n = DrawNode::create();
    n->drawRect({0, 0}, {10, 5}, 1, Color4F{});
    n->drawDot({5, 5}, 3, Color4F{0, 1, 0, 0.5f});
    n->setOpacity(128);
    n->visit(r, AffineTransform::identity());
    ASSERT_EQ(r.lines.size(), 1u);
    // Four corners and the first one again.
    EXPECT_EQ(r.lines[0].points.size(), 5u) << "closed outline";
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].texture, 0u) << "dots are solid";
    // The dot's own alpha times the node's opacity: 0.5 * 128 = 64.
    EXPECT_EQ(r.calls[0].vertices[0].color.a, 64) << "node opacity applies";
    n->clear();
    // The recorder keeps what earlier visits drew, so the list has to be emptied for the check to
    // concern the second visit.
    r.lines.clear();
    n->visit(r, AffineTransform::identity());
    EXPECT_TRUE(r.lines.empty());
}

}  // namespace
