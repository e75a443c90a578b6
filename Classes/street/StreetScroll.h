#pragma once
// The street's sideways scrolling. A drag moves the parallax node at kDragFactor times the
// finger; released, the street glides on and slows each frame. The two segments and the band's
// tiles leapfrog around the view so the street never ends, and the position outlives a clear of
// the street (under a full-screen sub-screen) to come back with the rebuild.
#include <vector>

#include "engine/Geometry.h"
#include "engine/ParallaxNode.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class StreetSegment;

class StreetScroll {
  public:
    using Segments = std::vector<engine::RefPtr<StreetSegment>>;
    using Tiles = std::vector<engine::RefPtr<engine::Sprite>>;

    // The movement needed before a touch is a drag rather than a tap, in points.
    static constexpr float kTapSlop = 15.0f;
    // The street moves this many times as fast as the finger.
    static constexpr float kDragFactor = 3.0f;
    // How fast the band and the segments move with the parallax node.
    static constexpr float kBandRatio = 0.1f;
    static constexpr float kSegmentRatio = 0.4f;

    void touchBegan(const engine::ParallaxNode& node, engine::Vec2 at);
    void touchMoved(engine::ParallaxNode& node, engine::Vec2 at);
    // Also after a popup interrupted the drag: left set, it would freeze the inertia and
    // swallow the next tap.
    void touchEnded() { dragging_ = false; }
    // One frame of inertia; nothing while the finger holds the street.
    void glide(engine::ParallaxNode& node);
    // Stops the glide and moves the street so that window x `windowX` comes to the middle of
    // a window `windowWidth` wide.
    void centreOn(engine::ParallaxNode& node, float windowX, float windowWidth);

    // Moves the band tiles and the segment out of view to whichever side of the view needs
    // them; a view past both segments starts the street again at its origin.
    static void wrapAroundView(engine::ParallaxNode& node, const Segments& segments, const Tiles& tiles,
                               float tileWidth, float windowWidth);
    // Where band tile `i` of a new band starts, relative to the node's position.
    static float tileStartX(const engine::ParallaxNode& node, int i, float tileWidth);
    // The street x (segment space) of window x `windowX`.
    static float streetX(const engine::ParallaxNode& node, float windowX);
    // A segment's rectangle for hits and wrapping: its origin, its street width, its height.
    static engine::Rect segmentRect(const StreetSegment* s);

    // Kept across a clear of the street; restored one point to the left, as the street was
    // always rebuilt.
    void remember(const engine::ParallaxNode* node, const Segments& segments);
    void restore(engine::ParallaxNode& node, const Segments& segments) const;
    void forgetSegments() { savedSegments_.clear(); }

    bool isDragging() const { return dragging_; }
    engine::Vec2 velocity() const { return velocity_; }
    void setVelocity(engine::Vec2 v) { velocity_ = v; }
    void stop() { velocity_ = engine::Vec2(); }

  private:
    bool dragging_ = false;
    engine::Vec2 touchStart_;
    engine::Vec2 nodeStart_;
    engine::Vec2 lastTouch_;
    engine::Vec2 velocity_;
    engine::Vec2 savedNode_;
    std::vector<engine::Vec2> savedSegments_;
};
