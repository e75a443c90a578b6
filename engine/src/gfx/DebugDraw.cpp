/*
 * Draws stored line segments with softened edges, as triangles. appendLine() records segments, and
 * draw() moves the end points through the node's transform, builds eight vertices around each
 * segment and submits them with the node's tint and opacity applied. Widths are in pixels after
 * the transform, so scaling the node lengthens a line without thickening it.
 */
#include "engine/DebugDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"

namespace engine {

namespace {

// Clamped before scaling so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float component) {
    return static_cast<uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

// Four vertices across each end of the line: the solid core is `width` - 1 pixels wide and
// each side fades to nothing over one pixel around its edge.
constexpr int kStrip[] = {0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 2, 3, 6, 3, 7, 6};

}  // namespace

RefPtr<DebugDraw> DebugDraw::create() {
    return make<DebugDraw>();
}

void DebugDraw::appendLine(Vec2 from, Vec2 to, float red, float green, float blue, float width) {
    lines_.push_back(DebugLine{from, to, red, green, blue, width});
}

void DebugDraw::draw(Renderer& renderer, const AffineTransform& t) {
    const float opacity = displayedOpacity_ / 255.0f;
    for (const DebugLine& line : lines_) {
        const Vec2 a = t.apply(line.from), b = t.apply(line.to);
        const Vec2 d = b - a;
        const float length = d.length();
        // A segment without length has no direction, and the division by `length` below would
        // fail.
        if (length <= 0 || line.width <= 0) continue;
        const Color4B solid{toByte(line.red * displayedColor_.r / 255.0f),
                            toByte(line.green * displayedColor_.g / 255.0f),
                            toByte(line.blue * displayedColor_.b / 255.0f), toByte(opacity)};
        Color4B clear = solid;
        clear.a = 0;
        // A unit vector at right angles to the line. For a width of 3 the core is 1 and the fringe
        // 2, so the offsets are -2, -1, 1 and 2; at width 1 or less the core shrinks to 0 and just
        // the fade remains.
        const Vec2 across(-d.y / length, d.x / length);
        const float core = std::max(0.0f, line.width - 1.0f) / 2;
        const float fringe = core + 1.0f;
        const float offsets[4] = {-fringe, -core, core, fringe};
        const Color4B colours[4] = {clear, solid, solid, clear};
        Vertex v[8];
        for (int end = 0; end < 2; ++end)
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = (end ? b : a) + across * offsets[k];
                v[end * 4 + k] = Vertex{p.x, p.y, colours[k], 0, 0};
            }
        renderer.drawTriangles(0, v, 8, kStrip, static_cast<int>(std::size(kStrip)), BlendMode::Alpha);
    }
}

}  // namespace engine
