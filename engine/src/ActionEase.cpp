/*
 * Bends the progress of an interval action: update() passes the linear fraction through the
 * subclass's ease() and hands the result to the inner action, which has the same duration. The
 * curves are free functions of a fraction from 0 to 1, and two macros generate most of the classes
 * that wrap them, with clone and reverse. Back and elastic curves leave the 0 to 1 range on the
 * way, so the inner action receives such fractions too.
 */
#include "engine/ActionEase.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

namespace ease {
float in(float t, float rate) {
    return std::pow(t, rate);
}
float out(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}
// Two power curves joined at the middle, each covering half the height. At rate 2, 0.25 gives
// 0.125 and 0.75 gives 0.875.
float inOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
float sineIn(float t) {
    return 1.0f - std::cos(t * kPi / 2);
}
float sineOut(float t) {
    return std::sin(t * kPi / 2);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) {
    return 1.0f - bounceOut(1.0f - t);
}
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}
// Negative until t passes about 0.63, so the motion first pulls back: 0.5 gives about -0.088.
// backOut mirrors this and rises above 1.
float backIn(float t) {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
// The power alone would give 2^-10, about 0.001, at t = 0, hence the explicit 0; exponentialOut
// treats its end likewise.
float exponentialIn(float t) {
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}
float exponentialOut(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    // A quarter-period shift puts the sine at -1 when t is 0, so the formula starts from 0. The
    // period must not be zero. With period 0.3, t = 0.15 overshoots to about 1.35.
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}
}  // namespace ease

// The base is initialised before inner_, so the duration is read before the pointer is moved away.
ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// Input outside 0 to 1 is clamped, but the curve's result is not, which lets overshoot through.
void ActionEase::update(float t) {
    if (!inner_) return;
    // The ends are exact whatever the curve's rounding.
    inner_->update(t >= 1.0f ? 1.0f : (t <= 0.0f ? ease(0.0f) : ease(t)));
}

RefPtr<ActionInterval> ActionEase::innerClone() const {
    if (!inner_) return nullptr;
    RefPtr<Action> a = inner_->clone();
    return RefPtr<ActionInterval>(static_cast<ActionInterval*>(a.get()));
}

// The checked cast yields null when the reverse is missing or not an interval action; the
// generated reverse() methods then return null too.
RefPtr<ActionInterval> ActionEase::innerReverse() const {
    if (!inner_) return nullptr;
    RefPtr<Action> a = inner_->reverse();
    return RefPtr<ActionInterval>(dynamic_cast<ActionInterval*>(a.get()));
}

// Inside a member named ease, the name before :: cannot mean a function, so ease::Fn still finds
// the namespace.
#define ENGINE_RATE_EASE_IMPL(Name, Fn, Reverse)                        \
    float Name::ease(float t) const {                                   \
        return ease::Fn(t, rate_);                                      \
    }                                                                   \
    RefPtr<Action> Name::clone() const {                                \
        return withTag(create(innerClone(), rate_));                    \
    }                                                                   \
    RefPtr<Action> Name::reverse() const {                              \
        auto r = innerReverse();                                        \
        return r ? RefPtr<Action>(Reverse::create(r, rate_)) : nullptr; \
    }

// Reversing swaps the in and out curves and keeps the rate; an in-out curve reverses to its own
// class.
ENGINE_RATE_EASE_IMPL(EaseIn, in, EaseOut)
ENGINE_RATE_EASE_IMPL(EaseOut, out, EaseIn)
ENGINE_RATE_EASE_IMPL(EaseInOut, inOut, EaseInOut)

#define ENGINE_PLAIN_EASE_IMPL(Name, Fn, Reverse)                \
    float Name::ease(float t) const {                            \
        return ease::Fn(t);                                      \
    }                                                            \
    RefPtr<Action> Name::clone() const {                         \
        return withTag(create(innerClone()));                    \
    }                                                            \
    RefPtr<Action> Name::reverse() const {                       \
        auto r = innerReverse();                                 \
        return r ? RefPtr<Action>(Reverse::create(r)) : nullptr; \
    }

ENGINE_PLAIN_EASE_IMPL(EaseSineIn, sineIn, EaseSineOut)
ENGINE_PLAIN_EASE_IMPL(EaseSineOut, sineOut, EaseSineIn)
ENGINE_PLAIN_EASE_IMPL(EaseSineInOut, sineInOut, EaseSineInOut)
ENGINE_PLAIN_EASE_IMPL(EaseBounceIn, bounceIn, EaseBounceOut)
ENGINE_PLAIN_EASE_IMPL(EaseBounceOut, bounceOut, EaseBounceIn)
ENGINE_PLAIN_EASE_IMPL(EaseBounceInOut, bounceInOut, EaseBounceInOut)
ENGINE_PLAIN_EASE_IMPL(EaseBackIn, backIn, EaseBackOut)
ENGINE_PLAIN_EASE_IMPL(EaseBackOut, backOut, EaseBackIn)
ENGINE_PLAIN_EASE_IMPL(EaseExponentialIn, exponentialIn, EaseExponentialOut)
ENGINE_PLAIN_EASE_IMPL(EaseExponentialOut, exponentialOut, EaseExponentialIn)

float EaseElasticOut::ease(float t) const {
    return ease::elasticOut(t, period_);
}
RefPtr<Action> EaseElasticOut::clone() const {
    return withTag(create(innerClone(), period_));
}

}  // namespace engine
