/*
 * Declares one-shot actions around a shared done_ flag, which isDone() reports. The base class
 * handles starting and stepping, and each concrete action puts its own work in update(). What an
 * action needs, such as a position or a function, is fixed in its constructor, to which create()
 * forwards its arguments before returning the new object in a RefPtr.
 */
#pragma once
// Actions that happen at once: visibility, flips, placement and call-backs.
#include <functional>

#include "engine/ActionInterval.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

  protected:
    // Starts false, so an action that has not run yet reports itself unfinished; no elapsed time
    // is kept here, unlike in ActionInterval.
    bool done_ = false;
};

class Show : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(Show)
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class Hide : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(Hide)
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class ToggleVisibility : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(ToggleVisibility)
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class FlipX : public ActionInstant {
  public:
    // The flip state has no default, so create() needs an argument, as in create(true).
    ENGINE_ACTION_CREATE(FlipX)
    explicit FlipX(bool flip) : flip_(flip) {}
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    bool flip_;
};

class FlipY : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(FlipY)
    explicit FlipY(bool flip) : flip_(flip) {}
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    bool flip_;
};

class Place : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(Place)
    explicit Place(Vec2 position) : position_(position) {}
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    // Only the destination is stored, not where the node stood before, and reverse() is left to
    // the inherited version.
    Vec2 position_;
};

// Calls a function (capture `this` in a lambda for member functions).
class CallFunc : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(CallFunc)
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    // A lambda that captures `this` holds a bare pointer, so that object must outlive the last
    // call.
    std::function<void()> fn_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(CallFuncN)
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    // The node is supplied at call time, so the function need not capture it.
    std::function<void(Node*)> fn_;
};

// Removes the target from its parent.
class RemoveSelf : public ActionInstant {
  public:
    ENGINE_ACTION_CREATE(RemoveSelf)
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    // True when create() is called without arguments, because the constructor's default then
    // applies.
    bool cleanup_;
};

}  // namespace engine
