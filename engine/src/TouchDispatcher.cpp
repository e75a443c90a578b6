/*
 * Routes touch events to registered delegates in two passes. Targeted delegates see each touch
 * singly and may claim it when it begins; the touches that no swallowing delegate has claimed then
 * go to the standard delegates as one set. active_ keeps a Touch object from its beginning to its
 * end or cancellation, so later events with the same id reach the same object. Callbacks may add
 * or remove delegates or start another dispatch, so handlers are only freed or reordered when
 * dispatchDepth_ is zero.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"

namespace engine {

Vec2 Touch::getLocationInView() const {
    return Director::getInstance().convertToUI(location_);
}

TouchDispatcher::TouchDispatcher() = default;

// The dispatcher owns the Handler records but not the delegates they point to.
TouchDispatcher::~TouchDispatcher() {
    for (Handler* h : handlers_) delete h;
}

// Entries marked as removed are ignored, so a delegate that is removed and added again during a
// dispatch gets a fresh handler while the old one waits for compact.
TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegateBase* d) {
    for (Handler* h : handlers_)
        if (!h->removed && h->base == d) return h;
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegateBase* d) const {
    for (const Handler* h : handlers_)
        if (!h->removed && h->base == d) return h;
    return nullptr;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallowsTouches) {
    if (!d) return;
    // Adding a delegate again updates its handler in place, which keeps the touches it has claimed
    // and its registration number. A delegate registered as the other kind is replaced by a new
    // handler instead.
    if (Handler* h = find(d); h && h->targeted) {
        h->priority = priority;
        h->swallows = swallowsTouches;
        return;
    } else if (h) {
        removeDelegate(d);
    }
    auto* h = new Handler;
    h->base = d;
    h->targeted = d;
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->registration = nextRegistration_++;
    handlers_.push_back(h);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    if (!d) return;
    if (Handler* h = find(d); h && h->standard) {
        h->priority = priority;
        return;
    } else if (h) {
        removeDelegate(d);
    }
    auto* h = new Handler;
    h->base = d;
    h->standard = d;
    h->priority = priority;
    h->registration = nextRegistration_++;
    handlers_.push_back(h);
}

// A running dispatch still holds handler pointers and indices, so removal then only sets the mark,
// which stops further callbacks at once; the outermost dispatch frees the record when it ends.
void TouchDispatcher::removeDelegate(TouchDelegateBase* d) {
    if (!d) return;
    for (Handler* h : handlers_)
        if (h->base == d) h->removed = true;
    if (dispatchDepth_ == 0) compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* h : handlers_) h->removed = true;
    if (dispatchDepth_ == 0) compact();
}

void TouchDispatcher::setPriority(TouchDelegateBase* d, int priority) {
    if (Handler* h = find(d)) h->priority = priority;
}

bool TouchDispatcher::isRegistered(const TouchDelegateBase* d) const {
    return find(d) != nullptr;
}

// Closes the gaps in place and keeps the order. The write index never passes the read position, so
// no handler is overwritten before it has been looked at.
void TouchDispatcher::compact() {
    size_t w = 0;
    for (Handler* h : handlers_) {
        if (h->removed)
            delete h;
        else
            handlers_[w++] = h;
    }
    handlers_.resize(w);
}

// Lower priority values come first, so -1 is asked before 0. Within one priority the node drawn in
// front wins, then the latest registration. Since this runs only when an outermost dispatch begins
// a touch, a changed priority has no effect on order before that.
void TouchDispatcher::sortHandlers(Node* root) {
    Node::assignSceneOrder(root);
    // A node outside the running scene has no place in front of anything.
    auto order = [](const Handler* h) -> uint64_t {
        Node* n = h->base->touchDelegateNode();
        return (n && n->isRunning()) ? n->getSceneOrder() : 0;
    };
    std::stable_sort(handlers_.begin(), handlers_.end(), [&](const Handler* a, const Handler* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        uint64_t oa = order(a), ob = order(b);
        if (oa != ob) return oa > ob;  // front-most first
        return a->registration > b->registration;
    });
}

void TouchDispatcher::touchesBegan(const std::vector<TouchPoint>& p, Node* root) {
    dispatch(Phase::Began, p, root);
}
void TouchDispatcher::touchesMoved(const std::vector<TouchPoint>& p, Node* root) {
    dispatch(Phase::Moved, p, root);
}
void TouchDispatcher::touchesEnded(const std::vector<TouchPoint>& p, Node* root) {
    dispatch(Phase::Ended, p, root);
}
void TouchDispatcher::touchesCancelled(const std::vector<TouchPoint>& p, Node* root) {
    dispatch(Phase::Cancelled, p, root);
}

void TouchDispatcher::cancelAllTouches(Node* root) {
    std::vector<TouchPoint> points;
    // The points are copied first because dispatch erases from active_ as it finishes the touches.
    for (auto& a : active_) points.push_back({a.touch->getId(), a.touch->getLocation()});
    if (!points.empty()) dispatch(Phase::Cancelled, points, root);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<TouchPoint>& points, Node* root) {
    if (!enabled_ || points.empty()) return;

    // The touches of this event, kept alive for the whole dispatch.
    std::vector<RefPtr<Touch>> touches;
    touches.reserve(points.size());
    for (const TouchPoint& p : points) {
        auto it = std::find_if(active_.begin(), active_.end(),
                               [&](const ActiveTouch& a) { return a.touch->getId() == p.id; });
        if (phase == Phase::Began) {
            if (it != active_.end()) active_.erase(it);  // a lost end; start over
            RefPtr<Touch> t(new Touch(p.id, p.location));
            active_.push_back({t});
            // Moves, ends and cancellations with an id that is not in active_ are dropped, so
            // delegates don't see a touch continue without its beginning.
            touches.push_back(t);
        } else if (it != active_.end()) {
            if (!(it->touch->getLocation() == p.location)) it->touch->moveTo(p.location);
            touches.push_back(it->touch);
        }
    }
    if (touches.empty()) return;

    // A nested dispatch must not sort or compact, as the outer loop would then go on with shifted
    // indices or freed handlers.
    if (dispatchDepth_ == 0) {
        if (phase == Phase::Began) sortHandlers(root);
        compact();
    }
    ++dispatchDepth_;

    std::vector<Touch*> remaining;
    remaining.reserve(touches.size());
    size_t handlerCount = handlers_.size();  // delegates added during dispatch wait for the next event
    for (auto& touchRef : touches) {
        Touch* touch = touchRef.get();
        int id = touch->getId();
        bool swallowed = false;
        for (size_t i = 0; i < handlerCount && i < handlers_.size() && !swallowed; ++i) {
            Handler* h = handlers_[i];
            if (h->removed || !h->targeted) continue;
            if (phase == Phase::Began) {
                // The callback may remove its own delegate. Such a handler gets no claim and
                // swallows nothing, so the touch goes on to the next one.
                if (h->targeted->touchBegan(touch) && !h->removed) {
                    h->claimed.push_back(id);
                    swallowed = h->swallows;
                }
                continue;
            }
            auto c = std::find(h->claimed.begin(), h->claimed.end(), id);
            if (c == h->claimed.end()) continue;
            // The swallow flag is read and the claim dropped before the callback, which can
            // register the delegate again with another flag or start a nested dispatch. With the
            // claim already gone, a nested cancel can't finish the same touch twice for this
            // handler.
            bool swallows = h->swallows;
            if (phase != Phase::Moved) h->claimed.erase(c);
            switch (phase) {
                case Phase::Moved:
                    h->targeted->touchMoved(touch);
                    break;
                case Phase::Ended:
                    h->targeted->touchEnded(touch);
                    break;
                case Phase::Cancelled:
                    h->targeted->touchCancelled(touch);
                    break;
                case Phase::Began:
                    break;
            }
            swallowed = swallows;
        }
        // If touches 1 and 2 begin together and a swallowing delegate claims 1, the standard
        // delegates get a set holding only 2. The claim makes later events of touch 1 take the
        // same path.
        if (!swallowed) remaining.push_back(touch);
    }

    if (!remaining.empty()) {
        TouchSet set;
        for (Touch* t : remaining) set.add(t);
        for (size_t i = 0; i < handlerCount && i < handlers_.size(); ++i) {
            Handler* h = handlers_[i];
            if (h->removed || !h->standard) continue;
            switch (phase) {
                case Phase::Began:
                    h->standard->touchesBegan(set);
                    break;
                case Phase::Moved:
                    h->standard->touchesMoved(set);
                    break;
                case Phase::Ended:
                    h->standard->touchesEnded(set);
                    break;
                case Phase::Cancelled:
                    h->standard->touchesCancelled(set);
                    break;
            }
        }
    }

    --dispatchDepth_;
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (auto& t : touches) {
            auto it = std::find_if(active_.begin(), active_.end(),
                                   [&](const ActiveTouch& a) { return a.touch == t; });
            if (it != active_.end()) active_.erase(it);
        }
    }
    if (dispatchDepth_ == 0) compact();
}

}  // namespace engine
