/*
 * Implements the scene tree: each node holds its children by reference, sorted by z order and then
 * by arrival, and points back to its parent with a raw pointer. Moves and size changes only mark
 * the cached transform dirty, and it is rebuilt when next read, while opacity and colour are
 * pushed down to the children at once. onEnter() and onExit() pass through the tree and resume or
 * pause each node's callbacks and actions; cleanup() removes them for good. visit() draws a
 * subtree, multiplying transforms on the way down.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// One counter for all nodes, so no two children share an arrival number and ties in z order always
// resolve.
uint64_t g_nextArrival = 1;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child that someone else still holds outlives this node, and its raw parent pointer would
    // dangle.
    for (auto& c : children_) c->parent_ = nullptr;
    Director& d = Director::getInstance();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllForTarget(this);
    d.getScheduler().resumeTarget(this);
}

// --- transform ---------------------------------------------------------------------------------

void Node::markTransformDirty() {
    transformDirty_ = true;
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    // The anchor is a fraction of the size, cached in points: 0.5 of a width of 100 gives 50.
    // setContentSize() has to refresh the same cache.
    anchorInPoints_ = {contentSize_.width * a.x, contentSize_.height * a.y};
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    anchorInPoints_ = {s.width * anchor_.x, s.height * anchor_.y};
    markTransformDirty();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

const AffineTransform& Node::nodeToParentTransform() const {
    // The matrix is rebuilt only after a change, so a setter that alters one of its inputs has to
    // mark it dirty.
    if (!transformDirty_) return transform_;
    // position * rotate(clockwise) * scale * translate(-anchor); a node that ignores its anchor
    // for placement is positioned by its bottom-left but still turns and scales about its anchor.
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float r = rotation_ * kDegToRad;
        c = std::cos(r);
        s = std::sin(r);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    // The minus sign here makes positive angles turn clockwise with y up: at 90 degrees and scale
    // 1, the point (1, 0) maps to (0, -1).
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 pos = position_;
    // For a size of 100 x 50, a centred anchor and position (0, 0), pos becomes (50, 25).
    // Unscaled, that gives tx = 50 - 50 = 0, so the corner sits on the position; at scale 2, tx =
    // 50 - 100 = -50, so the node grows about its centre.
    if (ignoreAnchor_) pos += anchorInPoints_;
    Vec2 ap = anchorInPoints_;
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverse();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    // The AR variants measure from the anchor instead of the bottom-left corner: with the anchor
    // at (50, 25), local (60, 25) becomes (10, 0).
    return convertToNodeSpace(world) - anchorInPoints_;
}
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
    return convertToWorldSpace(local + anchorInPoints_);
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's space and covers this node's own content size, not its children.
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- look ------------------------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    // A parent that does not cascade counts as fully opaque, so only this node's own value shows.
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is taken as int, so it cannot overflow: 128 under a parent at 128 gives 16384 /
    // 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    onDisplayedColorChanged();
    if (cascadeOpacity_)
        for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (cascadeOpacity_ == on) return;
    cascadeOpacity_ = on;
    // Switching off passes 255, which returns the children to their own opacity; this node's
    // displayed value stays as it is.
    for (auto& c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setColor(Color3B c) {
    color_ = c;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(Color3B p) {
    displayedColor_ = {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                       static_cast<uint8_t>(color_.b * p.b / 255)};
    onDisplayedColorChanged();
    if (cascadeColor_)
        for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
    if (cascadeColor_ == on) return;
    // Works like the opacity switch, with white as the neutral factor, since x * 255 / 255 = x.
    cascadeColor_ = on;
    for (auto& c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

// --- hierarchy -------------------------------------------------------------------------------

void Node::addChild(RefPtr<Node> child) {
    // Uses the z order and tag the child already carries, which setZOrder() can store before it
    // has a parent.
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(RefPtr<Node> child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(RefPtr<Node> child, int zOrder, int tag) {
    if (!child) return;
    // Walks from this node up to the root: if the child is found there, adding it would close a
    // loop and the recursive walks would never end.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) {
            log("#ENGINE: a node cannot be added below itself; ignored");
            return;
        }
    }
    if (child->parent_) {
        // Moving a node between parents keeps it alive through the hand-over.
        child->removeFromParent(false);
    }
    child->tag_ = tag;
    // Passes a copy of the reference, because child is still needed below.
    insertChild(child, zOrder);
    child->parent_ = this;
    // Displayed values are worked out again before onEnter(), so the child enters with the look
    // its new parent gives it.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    // A child added to a running tree gets both enter calls now; otherwise it waits for this
    // node's own onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(RefPtr<Node> child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = g_nextArrival++;
    // The new child has the latest arrival, so it goes after every child of the same z.
    auto it = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const RefPtr<Node>& c) { return z < c->zOrder_; });
    // The binary search needs children_ to be sorted already, which holds because reorderChild()
    // sorts again before it returns.
    children_.insert(it, std::move(child));
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    // Looks at direct children only; if several share the tag, the first in drawing order wins.
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // alive until this returns
    if (running_) {
        // The exit calls and cleanup run while parent_ is still set, so the child can still reach
        // its parent from them.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // onExit may have changed the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The child may already be gone from the list if a callback removed it, and then there is
    // nothing to erase.
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    // The list is emptied before any callback runs, so callbacks see no old children and can add
    // new ones without disturbing this loop.
    old.swap(children_);
    for (auto& c : old) {
        if (running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh arrival number puts the child after its equals, even when z does not change:
    // reordering A to 0 among A, B, C at 0 gives B, C, A.
    child->arrival_ = g_nextArrival++;
    childrenDirty_ = true;
    sortChildrenIfNeeded();
}

void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

// --- life cycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so that a child added during the walk enters through
    // addChild(); the running_ test below then keeps it from entering twice.
    running_ = true;
    // Children may be added or removed by their own onEnter; walk a snapshot.
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& c : snapshot)
        if (c->parent_ == this && !c->running_) c->onEnter();
    // Comes after the children have entered, and also lifts a pause that was set by hand before
    // entry.
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot = children_;
    // The parent check skips children that an earlier callback has taken out or moved elsewhere.
    for (auto& c : snapshot)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& c : snapshot)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Only pauses: timers and actions stay registered, so a node that enters again carries on with
    // them. Dropping them is left to cleanup().
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& c : snapshot)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    // Runs through the whole subtree, whether or not the nodes are running.
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& c : snapshot) c->cleanup();
}

// --- drawing ---------------------------------------------------------------------------------

void Node::draw(Renderer& renderer, const AffineTransform& transform) {
    (void)renderer;
    (void)transform;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // A hidden node hides its whole subtree, since the children are reached only from here.
    if (!visible_) return;
    // Both loops below rely on sorted children: those with negative z are drawn first, behind this
    // node, and the rest on top of it.
    sortChildrenIfNeeded();
    AffineTransform t = parentTransform.concat(nodeToParentTransform());
    size_t i = 0, n = children_.size();
    // Index loops: a draw never changes the tree, but a vector may grow in debug helpers.
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, t);
    draw(renderer, t);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, t);
}

void Node::assignSceneOrder(Node* root) {
    // Numbers nodes in the order visit() draws them: with children at z -1 and 0, the first gets
    // 1, the root 2 and the last 3. Visibility is not checked, so hidden nodes get numbers too.
    uint64_t counter = 1;
    if (root) numberSubtree(root, counter);
}

void Node::numberSubtree(Node* n, uint64_t& counter) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getZOrder() < 0; ++i) numberSubtree(kids[i].get(), counter);
    n->sceneOrder_ = counter++;
    for (; i < kids.size(); ++i) numberSubtree(kids[i].get(), counter);
}

// --- actions ---------------------------------------------------------------------------------

Scheduler& Node::getScheduler() const {
    return Director::getInstance().getScheduler();
}
ActionManager& Node::getActionManager() const {
    return Director::getInstance().getActionManager();
}

Action* Node::runAction(RefPtr<Action> action) {
    if (!action) return nullptr;
    // Taken first, because the reference is moved away in the call below.
    Action* raw = action.get();
    // A node paused on purpose (pauseSchedulerAndActions) keeps new actions waiting too.
    getActionManager().addAction(std::move(action), this, !running_ || getScheduler().isTargetPaused(this));
    return raw;
}

void Node::stopAllActions() {
    getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return getActionManager().getActionByTag(tag, this);
}
size_t Node::numberOfRunningActions() const {
    return getActionManager().numberOfRunningActionsInTarget(this);
}

// --- scheduling ------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // Scheduled as paused while the node is not running; onEnter() resumes it. The callback holds
    // a bare this, which is why the destructor unschedules everything.
    getScheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler().unscheduleUpdate(this);
}

void Node::schedule(Callback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    getScheduler().schedule(this, key, interval, repeat, delay, !running_, std::move(cb));
}

void Node::scheduleOnce(Callback cb, float delay, const std::string& key) {
    // Interval 0 and repeat 0 leave only the delay to decide when the single call comes.
    getScheduler().schedule(this, key, 0, 0, delay, !running_, std::move(cb));
}

void Node::unschedule(const std::string& key) {
    getScheduler().unschedule(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    getScheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    getScheduler().pauseTarget(this);
    getActionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler().resumeTarget(this);
    getActionManager().resumeTarget(this);
}

void Node::pauseSubtree() {
    // Does not change running_, so the nodes still count as entered and go on being drawn while
    // their timers and actions stand still.
    pauseSchedulerAndActions();
    for (auto& c : children_) c->pauseSubtree();
}

void Node::resumeSubtree() {
    resumeSchedulerAndActions();
    for (auto& c : children_) c->resumeSubtree();
}

}  // namespace engine
