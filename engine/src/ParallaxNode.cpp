#include "engine/ParallaxNode.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

ParallaxNode::ParallaxNode() = default;

void ParallaxNode::addChild(RefPtr<Node> child, int zOrder, Vec2 ratio, Vec2 offset) {
    if (!child) return;
    Node* raw = child.get();
    Node::addChild(std::move(child), zOrder, raw->getTag());
    // A refused child (one that would close a cycle) gets no entry: it is not ours to move.
    if (raw->getParent() != this) return;
    entries_.push_back({raw, ratio, offset});
    updateChildPositions();
}

void ParallaxNode::addChild(RefPtr<Node>) {
    log("#ENGINE: parallax child added without a ratio; ignored");
}
void ParallaxNode::addChild(RefPtr<Node>, int) {
    log("#ENGINE: parallax child added without a ratio; ignored");
}
void ParallaxNode::addChild(RefPtr<Node>, int, int) {
    log("#ENGINE: parallax child added without a ratio; ignored");
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [child](const Entry& e) { return e.child == child; }),
                   entries_.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildren(bool cleanup) {
    entries_.clear();
    Node::removeAllChildren(cleanup);
}

void ParallaxNode::setPosition(Vec2 p) {
    Node::setPosition(p);
    updateChildPositions();
}

void ParallaxNode::updateChildPositions() {
    // A child's position in this node is offset + p * ratio - p, so that in the parent's space
    // it sits at offset + p * ratio.
    Vec2 p = position_;
    for (auto& e : entries_) {
        Vec2 q(-p.x + p.x * e.ratio.x + e.offset.x, -p.y + p.y * e.ratio.y + e.offset.y);
        if (!(e.child->getPosition() == q)) e.child->setPosition(q);
    }
}

void ParallaxNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    updateChildPositions();
    Node::visit(renderer, parentTransform);
}

}  // namespace engine
