#pragma once
// Lines, outlines and dots drawn directly (no textures): debug lines and the struck-through
// price. Shapes are kept until clear() and drawn every frame in the order added. Widths are in
// points (the renderer smooths the edges).
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

class DrawNode : public Node {
  public:
    static RefPtr<DrawNode> create();

    void drawLine(Vec2 from, Vec2 to, float width, Color4F color);
    void drawPolyline(const std::vector<Vec2>& points, bool closed, float width, Color4F color);
    // Outline of the axis-aligned rectangle with corners `origin` and `destination`.
    void drawRect(Vec2 origin, Vec2 destination, float width, Color4F color);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    void drawDot(Vec2 centre, float radius, Color4F color);
    void clear();
    size_t shapeCount() const { return shapes_.size(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    enum class Kind { Polyline, Fill };
    struct Shape {
        Kind kind;
        std::vector<Vec2> points;  // polyline points, or a convex fan for fills
        float width;
        Color4F color;
    };
    std::vector<Shape> shapes_;
};

}  // namespace engine
