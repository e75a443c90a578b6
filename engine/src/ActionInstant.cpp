/*
 * Actions that take effect in a single call: show, hide, flip, place, call a function or remove
 * the node. step() ignores the time that passed, marks the action done and calls update(1), where
 * the change is made. Sequence, Spawn and Repeat call update() directly instead, so an effect
 * belongs in update() and not in step().
 */
#include "engine/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Lets one action object run again, as Repeat does with its inner action.
    done_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    done_ = true;
    update(1.0f);
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}
RefPtr<Action> Show::clone() const {
    return withTag(create());
}
RefPtr<Action> Show::reverse() const {
    return Hide::create();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return withTag(create());
}
RefPtr<Action> Hide::reverse() const {
    return Show::create();
}

// Flips on each call, so a second update() in one run would cancel the first.
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}
RefPtr<Action> ToggleVisibility::clone() const {
    return withTag(create());
}
RefPtr<Action> ToggleVisibility::reverse() const {
    return create();
}

void FlipX::update(float) {
    if (target_) target_->setFlipX(flip_);
}
RefPtr<Action> FlipX::clone() const {
    return withTag(create(flip_));
}
RefPtr<Action> FlipX::reverse() const {
    return create(!flip_);
}

void FlipY::update(float) {
    if (target_) target_->setFlipY(flip_);
}
RefPtr<Action> FlipY::clone() const {
    return withTag(create(flip_));
}
RefPtr<Action> FlipY::reverse() const {
    return create(!flip_);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
RefPtr<Action> Place::clone() const {
    return withTag(create(position_));
}

void CallFunc::update(float) {
    if (fn_) {
        // The call may stop this action and free its sequence; the function runs from a copy.
        auto fn = fn_;
        fn();
    }
}
RefPtr<Action> CallFunc::clone() const {
    return withTag(create(fn_));
}
// A call cannot be undone; returning a copy instead of null keeps an enclosing Sequence
// reversible, and its reverse calls the function too.
RefPtr<Action> CallFunc::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    if (fn_ && target_) {
        auto fn = fn_;
        fn(target_);
    }
}
RefPtr<Action> CallFuncN::clone() const {
    return withTag(create(fn_));
}
RefPtr<Action> CallFuncN::reverse() const {
    return clone();
}

void RemoveSelf::update(float) {
    if (!target_) return;
    target_->removeFromParent(cleanup_);
}
RefPtr<Action> RemoveSelf::clone() const {
    return withTag(create(cleanup_));
}

}  // namespace engine
