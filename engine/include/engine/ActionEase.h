/*
 * Bends the timing of an interval action without touching what that action does. The wrapper is an
 * interval action itself, so it can be used wherever one is accepted. It holds the inner action,
 * and each concrete class supplies a curve through ease(), which maps plain progress to eased
 * progress. The curves also exist as free functions on a float, independent of any action. Most
 * wrappers are generated by two macros, one for curves with a rate and one for those without.
 */
#pragma once
// Easing: wraps an interval action and bends its progress curve.
#include "engine/ActionInterval.h"

namespace engine {

// Pure easing curves on t in 0..1 (exposed for tests and for code that eases by hand).
namespace ease {
// A rate above 1 starts slowly: in(0.5, 2) is 0.25.
float in(float t, float rate);     // t^rate
float out(float t, float rate);    // t^(1/rate)
// With rate 2, t = 0.25 gives 0.5^2 / 2 = 0.125, and the mirrored t = 0.75 gives 0.875.
float inOut(float t, float rate);  // (2t)^rate / 2 below half, mirrored above
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float elasticOut(float t, float period);
}  // namespace ease

class ActionEase : public ActionInterval {
  public:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Borrowed pointer: it is valid only while something, normally this wrapper, holds a reference
    // to the inner action.
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    // The result may leave 0..1, as the elastic curve's overshoot does, so an inner action should
    // cope with progress past its end.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
    // An action remembers a single target, so a copied wrapper needs its own inner action rather
    // than a share in this one.
    RefPtr<ActionInterval> innerClone() const;
    RefPtr<ActionInterval> innerReverse() const;
};

// Only declares clone, reverse and ease: a name added to the list below also needs those three
// defined in a source file, or linking fails. The rate has no setter, so a clone must pass it on.
#define ENGINE_RATE_EASE(Name)                                                                        \
    class Name : public ActionEase {                                                                  \
      public:                                                                                         \
        ENGINE_ACTION_CREATE(Name)                                                                    \
        Name(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {} \
        float getRate() const { return rate_; }                                                       \
        RefPtr<Action> clone() const override;                                                        \
        RefPtr<Action> reverse() const override;                                                      \
                                                                                                      \
      protected:                                                                                      \
        float ease(float t) const override;                                                           \
        float rate_;                                                                                  \
    };

#define ENGINE_PLAIN_EASE(Name)                                                       \
    class Name : public ActionEase {                                                  \
      public:                                                                         \
        ENGINE_ACTION_CREATE(Name)                                                    \
        explicit Name(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {} \
        RefPtr<Action> clone() const override;                                        \
        RefPtr<Action> reverse() const override;                                      \
                                                                                      \
      protected:                                                                      \
        float ease(float t) const override;                                           \
    };

// The macros end in a semicolon of their own and are undefined after the list, so new names belong
// inside it.
ENGINE_RATE_EASE(EaseIn)
ENGINE_RATE_EASE(EaseOut)
ENGINE_RATE_EASE(EaseInOut)
ENGINE_PLAIN_EASE(EaseSineIn)
ENGINE_PLAIN_EASE(EaseSineOut)
ENGINE_PLAIN_EASE(EaseSineInOut)
ENGINE_PLAIN_EASE(EaseBounceIn)
ENGINE_PLAIN_EASE(EaseBounceOut)
ENGINE_PLAIN_EASE(EaseBounceInOut)
ENGINE_PLAIN_EASE(EaseBackIn)
ENGINE_PLAIN_EASE(EaseBackOut)
ENGINE_PLAIN_EASE(EaseExponentialIn)
ENGINE_PLAIN_EASE(EaseExponentialOut)

#undef ENGINE_RATE_EASE
#undef ENGINE_PLAIN_EASE

// Elastic overshoot at the end; period 0.3 is the usual spring.
class EaseElasticOut : public ActionEase {
  public:
    ENGINE_ACTION_CREATE(EaseElasticOut)
    explicit EaseElasticOut(RefPtr<ActionInterval> inner, float period = 0.3f)
        : ActionEase(std::move(inner)), period_(period) {}
    // Has to carry the period over, or a copy with a custom one would fall back to 0.3.
    RefPtr<Action> clone() const override;

  protected:
    float ease(float t) const override;
    float period_;
};

}  // namespace engine
