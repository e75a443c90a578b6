#pragma once
// Straight coloured lines drawn directly, without textures, in the order appended: later lines
// cover earlier ones where they cross. Widths are in pixels; the edges are smoothed (each side
// fades out over one pixel), so a diagonal does not show steps.
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

struct DebugLine {
    Vec2 from;  // in the node's coordinates
    Vec2 to;
    float red;  // colour components, 0 to 1
    float green;
    float blue;
    float width;  // pixels
};

class DebugDraw : public Node {
  public:
    static RefPtr<DebugDraw> create();

    void appendLine(Vec2 from, Vec2 to, float red, float green, float blue, float width);
    const std::vector<DebugLine>& getLines() const { return lines_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    std::vector<DebugLine> lines_;
};

}  // namespace engine
