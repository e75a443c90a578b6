#include "engine/ActionInstant.h"

namespace engine {

namespace {
template <class T>
RefPtr<Action> tagged(RefPtr<T> a, int tag) {
    a->setTag(tag);
    return a;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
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
    return tagged(create(), tag_);
}
RefPtr<Action> Show::reverse() const {
    return Hide::create();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return tagged(create(), tag_);
}
RefPtr<Action> Hide::reverse() const {
    return Show::create();
}

void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}
RefPtr<Action> ToggleVisibility::clone() const {
    return tagged(create(), tag_);
}
RefPtr<Action> ToggleVisibility::reverse() const {
    return create();
}

void FlipX::update(float) {
    if (target_) target_->setFlipX(flip_);
}
RefPtr<Action> FlipX::clone() const {
    return tagged(create(flip_), tag_);
}
RefPtr<Action> FlipX::reverse() const {
    return create(!flip_);
}

void FlipY::update(float) {
    if (target_) target_->setFlipY(flip_);
}
RefPtr<Action> FlipY::clone() const {
    return tagged(create(flip_), tag_);
}
RefPtr<Action> FlipY::reverse() const {
    return create(!flip_);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
RefPtr<Action> Place::clone() const {
    return tagged(create(position_), tag_);
}

void CallFunc::update(float) {
    if (fn_) {
        // The call may stop this action and free its sequence; the function runs from a copy.
        auto fn = fn_;
        fn();
    }
}
RefPtr<Action> CallFunc::clone() const {
    return tagged(create(fn_), tag_);
}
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
    return tagged(create(fn_), tag_);
}
RefPtr<Action> CallFuncN::reverse() const {
    return clone();
}

void RemoveSelf::update(float) {
    if (!target_) return;
    target_->removeFromParent(cleanup_);
}
RefPtr<Action> RemoveSelf::clone() const {
    return tagged(create(cleanup_), tag_);
}

}  // namespace engine
