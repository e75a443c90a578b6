/*
 * Keeps a list of lines, outlines and filled shapes in node coordinates and redraws it on each
 * draw() until clear() empties it. The drawing methods just record shapes; draw() transforms the
 * points, applies the node's tint and opacity, and sends outlines to the renderer as lines and
 * fills as triangle fans.
 */
#include "engine/DrawNode.h"

#include <cmath>

#include "engine/Renderer.h"

namespace engine {

RefPtr<DrawNode> DrawNode::create() {
    return make<DrawNode>();
}

void DrawNode::drawLine(Vec2 from, Vec2 to, float width, Color4F color) {
    shapes_.push_back({Kind::Polyline, {from, to}, width, color});
}

void DrawNode::drawPolyline(const std::vector<Vec2>& points, bool closed, float width, Color4F color) {
    if (points.size() < 2) return;
    Shape s{Kind::Polyline, points, width, color};
    // Repeating the first point closes the outline: four corners become five points and four
    // edges.
    if (closed) s.points.push_back(points.front());
    shapes_.push_back(std::move(s));
}

// `o` and `d` are opposite corners, not an origin and a size.
void DrawNode::drawRect(Vec2 o, Vec2 d, float width, Color4F color) {
    drawPolyline({o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)}, true, width, color);
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 d, Color4F color) {
    shapes_.push_back({Kind::Fill, {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)}, 0, color});
}

// The circle becomes a polygon with two segments per unit of radius, held between 12 and 64:
// radius 3 gives 12, radius 20 gives 40 and radius 50 gives 64.
void DrawNode::drawDot(Vec2 c, float radius, Color4F color) {
    if (radius <= 0) return;
    // Enough segments that the edge looks round at any size on screen.
    const int segments = std::clamp(static_cast<int>(radius * 2), 12, 64);
    Shape s{Kind::Fill, {}, 0, color};
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * 3.14159265f * i / segments;
        s.points.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    }
    shapes_.push_back(std::move(s));
}

void DrawNode::clear() {
    shapes_.clear();
}

// The width scale is the square root of the transform's area factor. Scaling by 2 both ways has
// determinant 4, so a width of 3 becomes 6 pixels. The absolute value keeps mirrored nodes, whose
// determinant is negative, working.
void DrawNode::draw(Renderer& renderer, const AffineTransform& t) {
    // Line widths follow the node's scale on screen (points -> pixels).
    const float pxPerPoint = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    const float opacity = displayedOpacity_ / 255.0f;
    std::vector<Vec2> px;
    std::vector<Vertex> verts;
    std::vector<int> idx;
    for (const Shape& s : shapes_) {
        Color4F c = s.color;
        c.r *= displayedColor_.r / 255.0f;
        c.g *= displayedColor_.g / 255.0f;
        c.b *= displayedColor_.b / 255.0f;
        c.a *= opacity;
        const Color4B cb = c.toBytes();
        if (s.kind == Kind::Polyline) {
            px.clear();
            for (Vec2 p : s.points) px.push_back(t.apply(p));
            renderer.drawLines(px.data(), static_cast<int>(px.size()), s.width * pxPerPoint, cb);
        } else {
            verts.clear();
            idx.clear();
            for (Vec2 p : s.points) {
                Vec2 q = t.apply(p);
                verts.push_back(Vertex{q.x, q.y, cb, 0, 0});
            }
            // A fan around the first point: four points give 0,1,2 and 0,2,3. This fills convex
            // outlines correctly, which the rectangles and dots recorded here are.
            for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
            renderer.drawTriangles(0, verts.data(), static_cast<int>(verts.size()), idx.data(),
                                   static_cast<int>(idx.size()), BlendMode::Alpha);
        }
    }
}

}  // namespace engine
