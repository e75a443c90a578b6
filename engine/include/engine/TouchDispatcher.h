#pragma once
// Front-to-back touch routing.
//
// Targeted delegates see touches one by one: touchBegan answers true to claim the touch, and the
// claimer alone gets that touch's moves, end or cancel. A swallowing claimer hides the touch from
// every delegate after it. Standard delegates then receive what is left as sets.
// Order: lower priority value first; equal priorities front-most node first (drawing order of
// the running scene), then latest registration first for delegates without a node.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class TouchDelegateBase {
  public:
    virtual ~TouchDelegateBase() = default;
    // The node whose place in the scene decides the order among equal priorities; may be null.
    virtual Node* touchDelegateNode() { return nullptr; }
};

class TargetedTouchDelegate : public virtual TouchDelegateBase {
  public:
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

class StandardTouchDelegate : public virtual TouchDelegateBase {
  public:
    virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }
};

// Menus register at this priority so they see touches before ordinary layers.
inline constexpr int kMenuTouchPriority = -128;

class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();

    // Adding an already registered delegate updates its priority / swallow flag.
    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    // Safe from inside a touch callback: the delegate receives nothing more.
    void removeDelegate(TouchDelegateBase* d);
    void removeAllDelegates();
    void setPriority(TouchDelegateBase* d, int priority);
    bool isRegistered(const TouchDelegateBase* d) const;

    // Whole dispatch on/off (the director turns it off while no scene runs).
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchingEvents() const { return enabled_; }

    // `root` is the running scene, for front-to-back order (may be null).
    void touchesBegan(const std::vector<TouchPoint>& points, Node* root);
    void touchesMoved(const std::vector<TouchPoint>& points, Node* root);
    void touchesEnded(const std::vector<TouchPoint>& points, Node* root);
    void touchesCancelled(const std::vector<TouchPoint>& points, Node* root);
    // Cancels every live touch (scene replaced, app paused).
    void cancelAllTouches(Node* root);

    // Touches currently down.
    size_t activeTouchCount() const { return active_.size(); }

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegateBase* base = nullptr;
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        bool swallows = false;
        uint64_t registration = 0;
        bool removed = false;
        std::vector<int> claimed;  // touch ids (targeted only)
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
    };
    void dispatch(Phase phase, const std::vector<TouchPoint>& points, Node* root);
    void sortHandlers(Node* root);
    Handler* find(const TouchDelegateBase* d);
    const Handler* find(const TouchDelegateBase* d) const;
    void compact();

    std::vector<Handler*> handlers_;  // owned
    std::vector<ActiveTouch> active_;
    uint64_t nextRegistration_ = 1;
    int dispatchDepth_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
