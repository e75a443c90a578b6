/*
 * Turns finger movement into positions of the parallax node, then rearranges the node's children
 * so that the middle of the window stays covered. Touches record a start point and a velocity, and
 * the glide spends that velocity frame by frame once the drag flag is down. Wrapping works in each
 * child's own space, found by subtracting the node's x times that child's ratio, so it depends on
 * the node's current position. The saved positions are separate from the touch state.
 */
#include "street/StreetScroll.h"

#include <cmath>

#include "street/StreetSegment.h"

using engine::Rect;
using engine::Vec2;

void StreetScroll::touchBegan(const engine::ParallaxNode& node, Vec2 at) {
    touchStart_ = at;
    lastTouch_ = at;
    nodeStart_ = node.getPosition();
    velocity_ = Vec2();
}

void StreetScroll::touchMoved(engine::ParallaxNode& node, Vec2 at) {
    // Measured from the touch's start rather than added up per event, so rounding can't
    // accumulate: a finger 10 points right of its start puts the node 30 right of its own.
    node.setPosition(Vec2(nodeStart_.x - kDragFactor * (touchStart_.x - at.x), node.getPositionY()));
    velocity_ = Vec2(kDragFactor * (at.x - lastTouch_.x), 0);
    lastTouch_ = at;
    // Once set, the flag stays up even if the finger returns to its start; only touchEnded lowers
    // it.
    if (touchStart_.distance(lastTouch_) > kTapSlop) dragging_ = true;
}

void StreetScroll::glide(engine::ParallaxNode& node) {
    if (dragging_) return;
    Vec2 p = node.getPosition();
    node.setPosition(Vec2(p.x + velocity_.x, p.y));
    // The step is applied before it shrinks by 5%, so 30 is followed by 28.5; at 1 or less it
    // drops to zero instead of creeping on.
    if (std::fabs(velocity_.x) > 1.0f)
        velocity_ = velocity_ * 0.95f;
    else
        velocity_ = Vec2();
}

void StreetScroll::centreOn(engine::ParallaxNode& node, float windowX, float windowWidth) {
    stop();
    // Segments move only 0.4 per node point, hence the division: bringing window x 200 to the
    // middle of 480 takes 40 / 0.4 = 100 node points.
    node.setPosition(
        Vec2(node.getPositionX() + (windowWidth / 2 - windowX) / kSegmentRatio, node.getPositionY()));
}

Rect StreetScroll::segmentRect(const StreetSegment* s) {
    Rect bb = s->getBoundingBox();
    return Rect(bb.origin.x, bb.origin.y, static_cast<float>(s->getWidth()), bb.size.height);
}

float StreetScroll::tileStartX(const engine::ParallaxNode& node, int i, float tileWidth) {
    return (static_cast<float>(i) - 1) * tileWidth - kBandRatio * node.getPositionX();
}

float StreetScroll::streetX(const engine::ParallaxNode& node, float windowX) {
    return windowX - kSegmentRatio * node.getPositionX();
}

void StreetScroll::wrapAroundView(engine::ParallaxNode& node, const Segments& segments, const Tiles& tiles,
                                  float w, float windowWidth) {
    if (segments.size() < 2) return;
    float px = node.getPositionX();

    // The middle 100 points of the window, converted to band space.
    Rect bandView(-kBandRatio * px + (windowWidth / 2 - 50), 0, 100, 360);
    int n = static_cast<int>(tiles.size());
    for (int i = 0; i < n; ++i) {
        engine::Sprite* tile = tiles[i].get();
        if (!tile->getBoundingBox().intersects(bandView)) continue;
        engine::Sprite* left = tiles[(i + n - 1) % n].get();
        engine::Sprite* right = tiles[(i + 1) % n].get();
        left->setPosition(tile->getPositionX() - (w - 1), left->getPositionY());
        right->setPosition(tile->getPositionX() + (w - 1), right->getPositionY());
    }

    Rect view(-kSegmentRatio * px + (windowWidth / 2 - 50), 0, 100, 360);
    StreetSegment* current = nullptr;
    StreetSegment* other = nullptr;
    // The leapfrog needs both segments (a street whose pictures failed to load may have fewer).
    for (size_t j = 0; segments.size() == 2 && j < 2; ++j) {
        if (segmentRect(segments[j].get()).intersects(view)) {
            current = segments[j].get();
            other = segments[1 - j].get();
        }
    }
    if (current) {
        float centre = current->getPositionX() + current->getWidth() / 2.0f;
        float viewCentre = view.origin.x + view.size.width / 2;
        // With the view in the current segment's left half, its left edge is the nearer one, so
        // the other segment goes there.
        if (centre > viewCentre)
            other->setPosition(current->getPositionX() - static_cast<float>(other->getWidth()), 0);
        else
            other->setPosition(current->getPositionX() + static_cast<float>(current->getWidth()), 0);
        return;
    }
    // The view jumped past both halves: start the street again at its origin.
    segments[0]->setPosition(0, segments[0]->getPositionY());
    // Must precede the tile loop, since tileStartX reads the node's x.
    node.setPosition(Vec2(0, node.getPositionY()));
    segments[1]->setPosition(static_cast<float>(segments[0]->getWidth()), 0);
    for (int i = 0; i < n; ++i) {
        engine::Sprite* tile = tiles[i].get();
        tile->setPosition(tileStartX(node, i, w), node.getPositionY() + tile->getPositionY());
    }
}

void StreetScroll::remember(const engine::ParallaxNode* node, const Segments& segments) {
    if (node) savedNode_ = node->getPosition();
    savedSegments_.clear();
    for (const auto& s : segments) savedSegments_.push_back(s->getPosition());
}

void StreetScroll::restore(engine::ParallaxNode& node, const Segments& segments) const {
    node.setPosition(Vec2(savedNode_.x - 1, savedNode_.y));
    // Segments without a saved position stay where they are.
    for (size_t j = 0; j < segments.size() && j < savedSegments_.size(); ++j)
        segments[j]->setPosition(savedSegments_[j].x - 1, savedSegments_[j].y);
}
