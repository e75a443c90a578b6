#pragma once
// Actions change a node over time. An action is owned by RefPtr; running one hands it to the
// action manager, which steps it every frame until it is done or stopped.
//
// Time is exact: an action of duration d stepped to a total of d is at its end that frame, and
// time beyond the end of one part of a sequence carries into the next part.
#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

class Action : public Ref {
  public:
    ~Action() override = default;

    // Called when the action starts running on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) { (void)dt; }
    // Sets the state for progress t (0..1) of a finite action.
    virtual void update(float t) { (void)t; }

    // A fresh copy that can run on another node. Every concrete action implements it.
    virtual RefPtr<Action> clone() const = 0;
    // The opposite action where it has a meaning, else null.
    virtual RefPtr<Action> reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    // What a clone() answers: the fresh copy, carrying this action's tag.
    template <class T>
    RefPtr<Action> withTag(RefPtr<T> copy) const {
        copy->setTag(tag_);
        return copy;
    }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known duration (seconds; 0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    RefPtr<Action> clone() const override = 0;
    RefPtr<FiniteTimeAction> cloneFinite() const;
    RefPtr<FiniteTimeAction> reverseFinite() const;

  protected:
    float duration_ = 0;
};

// Repeats an interval action until stopped (elapsed time past each end carries over).
class RepeatForever : public Action {
  public:
    explicit RepeatForever(RefPtr<FiniteTimeAction> inner);
    static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> inner) {
        return RefPtr<RepeatForever>(new RepeatForever(std::move(inner)));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    double elapsed_ = 0;
};

// Changes the speed of an action (rate 2 = twice as fast).
class Speed : public Action {
  public:
    Speed(RefPtr<Action> inner, float rate);
    static RefPtr<Speed> create(RefPtr<Action> inner, float rate) {
        return RefPtr<Speed>(new Speed(std::move(inner), rate));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    void setSpeed(float r) { rate_ = r; }
    float getSpeed() const { return rate_; }

  private:
    RefPtr<Action> inner_;
    float rate_;
};

}  // namespace engine
