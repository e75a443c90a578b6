#pragma once
// Touches as the dispatcher hands them out. Locations are window points, origin bottom-left.
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// One finger as the platform reports it.
struct TouchPoint {
    int id = 0;
    Vec2 location;  // window points, origin bottom-left
};

class Touch : public Ref {
  public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // The location with the origin at the top-left of the window, as platforms report it.
    Vec2 getLocationInView() const;

    // The dispatcher moves the touch; the previous location is kept.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 location_, previous_, start_;
};

// The touches of one event, in the order the platform reported them.
class TouchSet {
  public:
    TouchSet() = default;
    void add(Touch* t) { touches_.push_back(t); }
    bool empty() const { return touches_.empty(); }
    size_t size() const { return touches_.size(); }
    Touch* anyObject() const { return touches_.empty() ? nullptr : touches_.front(); }
    Touch* operator[](size_t i) const { return touches_[i]; }
    auto begin() const { return touches_.begin(); }
    auto end() const { return touches_.end(); }
    void clear() { touches_.clear(); }

  private:
    std::vector<Touch*> touches_;  // the dispatcher keeps the touches alive
};

}  // namespace engine
