#pragma once
// Actions that take time: moves, scales, rotations, fades, tints, delays and the composites
// (sequence, spawn, repeat). Each class has create(...) returning RefPtr, same as make<T>(...).
#include <vector>

#include "engine/Action.h"

namespace engine {

#define ENGINE_ACTION_CREATE(Type)                                  \
    template <class... Args>                                        \
    static RefPtr<Type> create(Args&&... args) {                    \
        return RefPtr<Type>(new Type(std::forward<Args>(args)...)); \
    }

class ActionInterval : public FiniteTimeAction {
  public:
    explicit ActionInterval(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    // Adds dt to the elapsed time and updates to elapsed / duration (clamped to 1).
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

  protected:
    double elapsed_ = 0;
};

class MoveBy : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(MoveBy)
    MoveBy(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    Vec2 delta_, start_;
};

class MoveTo : public MoveBy {
  public:
    ENGINE_ACTION_CREATE(MoveTo)
    MoveTo(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override { return nullptr; }

  private:
    Vec2 end_;
};

// To scale sx, sy (from the current scale).
class ScaleTo : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(ScaleTo)
    ScaleTo(float duration, float s);
    ScaleTo(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the current scale by sx, sy.
class ScaleBy : public ScaleTo {
  public:
    ENGINE_ACTION_CREATE(ScaleBy)
    ScaleBy(float duration, float s);
    ScaleBy(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

// Turns to an angle by the shorter way round.
class RotateTo : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(RotateTo)
    RotateTo(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    float end_, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(RotateBy)
    RotateBy(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    float delta_, start_ = 0;
};

class FadeTo : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(FadeTo)
    FadeTo(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    uint8_t to_, from_ = 255;
};

// To opacity 255.
class FadeIn : public FadeTo {
  public:
    ENGINE_ACTION_CREATE(FadeIn)
    explicit FadeIn(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

// To opacity 0.
class FadeOut : public FadeTo {
  public:
    ENGINE_ACTION_CREATE(FadeOut)
    explicit FadeOut(float duration);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class TintTo : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(TintTo)
    TintTo(float duration, Color3B to);
    TintTo(float duration, uint8_t r, uint8_t g, uint8_t b) : TintTo(duration, Color3B{r, g, b}) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    Color3B to_, from_;
};

// Adds signed deltas to each channel (clamped to 0..255 when applied).
class TintBy : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(TintBy)
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    int16_t dr_, dg_, db_;
    Color3B from_;
};

// Toggles visibility `times` times over the duration, restoring the original at the end.
class Blink : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(Blink)
    Blink(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    unsigned times_;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(DelayTime)
    explicit DelayTime(float duration);
    void update(float t) override { (void)t; }
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

using ActionList = std::vector<RefPtr<FiniteTimeAction>>;

// Runs actions one after the other; time past the end of one carries into the next, and an
// instant action runs as soon as its turn comes.
class Sequence : public ActionInterval {
  public:
    explicit Sequence(ActionList actions);
    template <class... A>
    static RefPtr<Sequence> create(A&&... actions) {
        return RefPtr<Sequence>(
            new Sequence(ActionList{RefPtr<FiniteTimeAction>(std::forward<A>(actions))...}));
    }
    static RefPtr<Sequence> createWithList(ActionList actions) {
        return RefPtr<Sequence>(new Sequence(std::move(actions)));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    ActionList actions_;
    std::vector<double> ends_;  // cumulative end time of each action
    size_t current_ = 0;        // index of the action running (or next to start)
    bool currentStarted_ = false;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    explicit Spawn(ActionList actions);
    template <class... A>
    static RefPtr<Spawn> create(A&&... actions) {
        return RefPtr<Spawn>(new Spawn(ActionList{RefPtr<FiniteTimeAction>(std::forward<A>(actions))...}));
    }
    static RefPtr<Spawn> createWithList(ActionList actions) {
        return RefPtr<Spawn>(new Spawn(std::move(actions)));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  private:
    ActionList actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times (time past each end carries into the next run).
class Repeat : public ActionInterval {
  public:
    ENGINE_ACTION_CREATE(Repeat)
    Repeat(RefPtr<FiniteTimeAction> inner, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned total_ = 0;  // runs completed
    bool innerRunning_ = false;
};

}  // namespace engine
