#pragma once
// Children that move at their own ratio of this node's movement: each child appears at
// offset + position * ratio in this node's parent space (the child's own position is rewritten
// before every draw and after every move of this node).
#include <vector>

#include "engine/Node.h"

namespace engine {

class ParallaxNode : public Node {
  public:
    ParallaxNode();

    void addChild(RefPtr<Node> child, int zOrder, Vec2 ratio, Vec2 offset);
    // Plain addChild is refused (logged): a parallax child needs a ratio.
    void addChild(RefPtr<Node> child) override;
    void addChild(RefPtr<Node> child, int zOrder) override;
    void addChild(RefPtr<Node> child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    void setPosition(Vec2 p) override;
    using Node::setPosition;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

    // Places the children for the current position (done automatically; public for tests).
    void updateChildPositions();

  private:
    struct Entry {
        Node* child;
        Vec2 ratio, offset;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
