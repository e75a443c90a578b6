// The line-drawing node: nothing drawn when empty, lines in the order appended with their
// colour and width in pixels, smoothed edges that fade out, and the node's opacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/DebugDraw.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::RecordingRenderer;

namespace {

// The distance of a vertex from the infinite line through a and b.
float distanceFromLine(const Vertex& v, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    return std::fabs(d.x * (v.y - a.y) - d.y * (v.x - a.x)) / d.length();
}

TEST(DebugDraw, EmptyNodeDrawsNothing) {
    RecordingRenderer r;
    RefPtr<DebugDraw> n = DebugDraw::create();
    n->visit(r, AffineTransform::identity());
    EXPECT_TRUE(r.calls.empty());
    EXPECT_TRUE(r.lines.empty());
}

TEST(DebugDraw, LinesInOrderWithColourAndWidthInPixels) {
    RecordingRenderer r;
    RefPtr<DebugDraw> n = DebugDraw::create();
    n->appendLine({0, 0}, {40, 0}, 0.8588f, 0.00784f, 0.00784f, 8);
    n->appendLine({0, 10}, {40, 30}, 0, 0, 1, 2);
    ASSERT_EQ(n->getLines().size(), 2u);
    // Points to pixels at content scale 2, y flipped, on a 100-pixel-high target: the width
    // stays in pixels whatever the scale.
    const AffineTransform toPixels{2, 0, 0, -2, 0, 100};
    n->visit(r, toPixels);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].vertices[1].color, (Color4B{219, 2, 2, 255})) << "the first line is drawn first";
    EXPECT_EQ(r.calls[1].vertices[1].color, (Color4B{0, 0, 255, 255})) << "the later line on top";
    // The first line runs from (0, 100) to (80, 100) in pixels: its solid core is 7 pixels wide
    // and its fringes reach half a pixel beyond the 8 pixels, fading to nothing there.
    float core = 0, fringe = 0;
    for (const Vertex& v : r.calls[0].vertices) {
        float dist = distanceFromLine(v, {0, 100}, {80, 100});
        if (v.color.a == 255) core = std::max(core, dist);
        if (v.color.a == 0) fringe = std::max(fringe, dist);
        EXPECT_TRUE(v.x == 0 || v.x == 80) << "the ends stay where they were asked";
    }
    EXPECT_FLOAT_EQ(core, 3.5f);
    EXPECT_FLOAT_EQ(fringe, 4.5f);
}

TEST(DebugDraw, FollowsTheNodesOpacityAndSkipsEmptyLines) {
    RecordingRenderer r;
    RefPtr<DebugDraw> n = DebugDraw::create();
    n->appendLine({5, 5}, {5, 5}, 1, 1, 1, 4);    // no length: nothing to draw
    n->appendLine({0, 0}, {10, 10}, 1, 1, 1, 0);  // no width
    n->appendLine({0, 0}, {10, 10}, 1, 0, 0, 3);
    n->setOpacity(128);
    n->visit(r, AffineTransform::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].vertices[1].color, (Color4B{255, 0, 0, 128}));
}

}  // namespace
