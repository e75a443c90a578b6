#pragma once
// The scene-graph node: a transform, a look (visibility, opacity, colour), children sorted by
// z-order and arrival, and the node's actions and scheduled callbacks.
//
// Coordinates are points, origin bottom-left, y up. Rotation is in degrees, clockwise.
// Ownership: a parent holds its children by RefPtr; create with engine::make<T>(...) and hand
// the pointer to addChild.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Renderer;
class Action;
class ActionManager;
class Scheduler;
struct NodeDescription;

// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = 0xffffffffu;
// Tag of a node or action that has none.
inline constexpr int kInvalidTag = -1;

class Node : public Ref {
  public:
    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Subclasses build themselves here; answers false on failure.
    virtual bool init() { return true; }

    // --- transform ---------------------------------------------------------------------------
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // 0..1 across the content size. Node default (0, 0); sprites use (0.5, 0.5).
    virtual void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return anchorInPoints_; }
    // Layers and scenes ignore their anchor when placing themselves (position is the bottom-left).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    void setScale(float sx, float sy);
    float getScale() const { return scaleX_; }  // x scale; meaningful when x == y
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);  // clockwise
    float getRotation() const { return rotation_; }

    // Axis-aligned box of the content in the parent's space.
    Rect getBoundingBox() const;

    // Local (content) space -> parent space, and its inverse.
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Relative to the anchor point rather than the bottom-left of the content.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;

    // --- look --------------------------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // 0..255. The displayed opacity is this times the parent's displayed opacity / 255 when the
    // parent cascades opacity.
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Mirroring; plain nodes only remember the flag, sprites draw it.
    virtual void setFlipX(bool f) { flipX_ = f; }
    virtual void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // --- hierarchy ---------------------------------------------------------------------------
    virtual void addChild(RefPtr<Node> child);
    virtual void addChild(RefPtr<Node> child, int zOrder);
    virtual void addChild(RefPtr<Node> child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // Children in drawing order (z, then arrival).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // cleanup = stop the removed subtree's actions and scheduled callbacks.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(Node* child, int zOrder);

    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);  // reorders in the parent
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    // Free slot for game code (not owned).
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

    // --- life cycle --------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing -----------------------------------------------------------------------------
    // `transform` maps this node's content space to target pixels (origin top-left).
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // Draws children with z < 0, this node, then the rest. `parentTransform` maps the parent's
    // content space to target pixels.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);

    // --- actions -----------------------------------------------------------------------------
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- scheduling --------------------------------------------------------------------------
    // Calls update(dt) every frame; lower priority runs first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    using Callback = std::function<void(float)>;
    // interval 0 = every frame; repeat = extra runs after the first (kRepeatForever = until
    // unscheduled); delay = wait before the first run. Rescheduling a key replaces its interval.
    void schedule(Callback cb, const std::string& key, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void scheduleOnce(Callback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();  // including update

    // Pause or resume this node's callbacks and actions (children untouched).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    // The same for this node and every node below it.
    void pauseSubtree();
    void resumeSubtree();

    Scheduler& getScheduler() const;
    ActionManager& getActionManager() const;

    // For tools (script driver, tree dumps): the class name, and what a subclass draws (texture,
    // frame, text). Overrides call the base first. Defined with NodeDescription.
    virtual void describe(NodeDescription& out) const;

    // Order of this node in the last front-to-back ordering pass (used by touch dispatch).
    uint64_t getSceneOrder() const { return sceneOrder_; }
    // Numbers every node under `root` in drawing order (later = in front).
    static void assignSceneOrder(Node* root);

  protected:
    void markTransformDirty();
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(Color3B parentColor);
    // Called after the displayed colour or opacity changed; sprites refresh their vertices.
    virtual void onDisplayedColorChanged() {}
    void sortChildrenIfNeeded() const;
    void insertChild(RefPtr<Node> child, int zOrder);
    void detachChild(size_t index, bool cleanup);
    static void numberSubtree(Node* n, uint64_t& counter);

    Vec2 position_;
    Vec2 anchor_;
    Vec2 anchorInPoints_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool flipX_ = false, flipY_ = false;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    Color3B color_, displayedColor_;

    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    uint64_t arrival_ = 0;  // tie-breaker for equal z
    uint64_t sceneOrder_ = 0;
    void* userData_ = nullptr;
    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
};

}  // namespace engine
