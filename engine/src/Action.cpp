/*
 * Keeps the target an action works on, and implements two wrappers that pass time to an inner
 * action: one restarts it whenever a run ends, the other scales its time step. Both start the
 * inner action on their own target and stop it before clearing that target. A null target means
 * stopped, which the repeating step checks for.
 */
#include "engine/Action.h"

#include "engine/ActionInterval.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

// originalTarget_ keeps its value; target_ alone is cleared.
void Action::stop() {
    target_ = nullptr;
}

// The cast is unchecked, so clone() of a finite action must itself return a finite action.
RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    RefPtr<Action> a = clone();
    return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(a.get()));
}

RefPtr<FiniteTimeAction> FiniteTimeAction::reverseFinite() const {
    RefPtr<Action> a = reverse();
    return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(a.get()));
}

// --- RepeatForever ---------------------------------------------------------------------------

RepeatForever::RepeatForever(RefPtr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    float d = inner_->getDuration();
    if (d <= 0) {
        // An instant action repeated for ever runs once a frame.
        inner_->startWithTarget(target_);
        inner_->step(dt);
        return;
    }
    // With a duration of 0.5, 0.4 elapsed and a step of 0.7, the sum 1.1 finishes two runs and
    // leaves 0.1, so the third is placed at 0.2.
    elapsed_ += dt;
    Node* target = target_;
    // Finish every whole run the step covers, then place the current run.
    while (elapsed_ >= d - 1e-6) {
        inner_->update(1.0f);
        if (!target_) return;  // stopped from inside (a call-back in a sequence)
        inner_->stop();
        elapsed_ -= d;
        // The loop accepts a run up to 1e-6 short, so the subtraction can leave a tiny negative
        // remainder.
        if (elapsed_ < 0) elapsed_ = 0;
        inner_->startWithTarget(target);
    }
    inner_->update(static_cast<float>(elapsed_ / d));
}

RefPtr<Action> RepeatForever::clone() const {
    return withTag(RefPtr<RepeatForever>(new RepeatForever(inner_ ? inner_->cloneFinite() : nullptr)));
}

RefPtr<Action> RepeatForever::reverse() const {
    if (!inner_) return nullptr;
    auto r = inner_->reverseFinite();
    return r ? RefPtr<Action>(new RepeatForever(r)) : nullptr;
}

// --- Speed -----------------------------------------------------------------------------------

Speed::Speed(RefPtr<Action> inner, float rate) : inner_(std::move(inner)), rate_(rate) {}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void Speed::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    Action::stop();
}

// Without an inner action it counts as done at once.
bool Speed::isDone() const {
    return !inner_ || inner_->isDone();
}

void Speed::step(float dt) {
    if (inner_) inner_->step(dt * rate_);
}

RefPtr<Action> Speed::clone() const {
    return RefPtr<Action>(new Speed(inner_ ? inner_->clone() : nullptr, rate_));
}

RefPtr<Action> Speed::reverse() const {
    auto r = inner_ ? inner_->reverse() : nullptr;
    return r ? RefPtr<Action>(new Speed(r, rate_)) : nullptr;
}

}  // namespace engine
