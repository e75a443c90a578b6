/*
 * Actions that run over time, and the ones that combine others. step() adds up elapsed time and
 * turns it into a fraction from 0 to 1, and update() applies that fraction to the values read from
 * the node in startWithTarget(), so an action must be started before it is updated. Sequence,
 * Spawn and Repeat map their own fraction to their children's and call the children's update()
 * directly; a child's elapsed_ therefore stays at 0 and its step() is not used.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Float steps (1/60 sixty times) must land on the end.
constexpr double kTimeEpsilon = 1e-6;

// Rounds, then limits to a byte: 127.5 gives 128, 300 gives 255 and -20 gives 0.
uint8_t clampByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

ActionList cloneAll(const ActionList& list) {
    ActionList out;
    out.reserve(list.size());
    for (auto& a : list) out.push_back(a ? a->cloneFinite() : nullptr);
    return out;
}

// Null when any part has no reverse.
bool reverseAll(const ActionList& list, ActionList& out, bool backwards) {
    // On failure out may hold the part reversed so far, so callers use it after a true result
    // only.
    out.clear();
    for (auto& a : list) {
        auto r = a ? a->reverseFinite() : nullptr;
        if (!r) return false;
        out.push_back(r);
    }
    if (backwards) std::reverse(out.begin(), out.end());
    return true;
}
}  // namespace

// --- ActionInterval --------------------------------------------------------------------------

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(0.0f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

// Uses the same test as step(), so the step that passes 1 to update() also ends the action. With
// duration 0 this is true before a step has run; ActionManager asks after stepping, so the effect
// is still applied.
bool ActionInterval::isDone() const {
    return elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.0f;
    // A zero duration skips the division and keeps t at 1. For a duration of 2 and 0.5 elapsed, t
    // is 0.25; at the end t is exactly 1, so the final value does not depend on rounded times.
    if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_)
        t = std::clamp(static_cast<float>(elapsed_ / duration_), 0.0f, 1.0f);
    update(t);
}

// --- moves -----------------------------------------------------------------------------------

MoveBy::MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Works from start_ and not from the current position, so a position set by other code in the
// meantime is overwritten. From (10, 0) with delta (100, 0), t = 0.25 gives (35, 0).
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

RefPtr<Action> MoveBy::clone() const {
    return withTag(create(duration_, delta_));
}
RefPtr<Action> MoveBy::reverse() const {
    return create(duration_, -delta_);
}

MoveTo::MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), end_(position) {}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

RefPtr<Action> MoveTo::clone() const {
    return withTag(create(duration_, end_));
}

// --- scales ----------------------------------------------------------------------------------

ScaleTo::ScaleTo(float duration, float s) : ScaleTo(duration, s, s) {}
ScaleTo::ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

RefPtr<Action> ScaleTo::clone() const {
    return withTag(create(duration_, endX_, endY_));
}

ScaleBy::ScaleBy(float duration, float s) : ScaleTo(duration, s, s) {}
ScaleBy::ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy) {}

void ScaleBy::startWithTarget(Node* target) {
    // Skips ScaleTo::startWithTarget(), which would read the factors in endX_ and endY_ as final
    // scales.
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // At scale 2 a factor of 1.5 gives a delta of 1, so the node ends at 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

RefPtr<Action> ScaleBy::clone() const {
    return withTag(create(duration_, endX_, endY_));
}

RefPtr<Action> ScaleBy::reverse() const {
    // A factor of 0 has no inverse; null makes the reverse of an enclosing Sequence or Spawn null
    // as well.
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return create(duration_, 1.0f / endX_, 1.0f / endY_);
}

// --- rotations -------------------------------------------------------------------------------

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_, 360.0f) - start_;
    // Turning from 350 to 10 gives -340, which becomes 20: the node goes 20 degrees forward to 370
    // instead of 340 back.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<Action> RotateTo::clone() const {
    return withTag(create(duration_, end_));
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<Action> RotateBy::clone() const {
    return withTag(create(duration_, delta_));
}
RefPtr<Action> RotateBy::reverse() const {
    return create(duration_, -delta_);
}

// --- fades and tints -------------------------------------------------------------------------

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(clampByte(from_ + (float(to_) - float(from_)) * t));
}

RefPtr<Action> FadeTo::clone() const {
    return withTag(create(duration_, to_));
}

// Both fade from the opacity the node has when they start, so a fade never jumps.
FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}

RefPtr<Action> FadeIn::clone() const {
    return withTag(create(duration_));
}
RefPtr<Action> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}

RefPtr<Action> FadeOut::clone() const {
    return withTag(create(duration_));
}
RefPtr<Action> FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo::TintTo(float duration, Color3B to) : ActionInterval(duration), to_(to) {}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) { return clampByte(a + (float(b) - float(a)) * t); };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

RefPtr<Action> TintTo::clone() const {
    return withTag(create(duration_, to_));
}

TintBy::TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
    : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(
        {clampByte(from_.r + dr_ * t), clampByte(from_.g + dg_ * t), clampByte(from_.b + db_ * t)});
}

RefPtr<Action> TintBy::clone() const {
    return withTag(create(duration_, dr_, dg_, db_));
}
RefPtr<Action> TintBy::reverse() const {
    return create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_));
}

// --- blink and delay -------------------------------------------------------------------------

Blink::Blink(float duration, unsigned times) : ActionInterval(duration), times_(std::max(1u, times)) {}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // Under step() the final call changes nothing, as stop() is about to restore the visibility.
    if (!target_ || isDone()) return;
    // times_ is at least 1, so slice is finite. Each slice is hidden in its first half and visible
    // in its second: with times_ 2, t = 0.1 hides, 0.4 shows and 0.6 hides again.
    float slice = 1.0f / float(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    // Needs target_, so it comes before the base stop(). An interrupted blink also gets back the
    // visibility it started with.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

RefPtr<Action> Blink::clone() const {
    return withTag(create(duration_, times_));
}
RefPtr<Action> Blink::reverse() const {
    return clone();
}

DelayTime::DelayTime(float duration) : ActionInterval(duration) {}
RefPtr<Action> DelayTime::clone() const {
    return withTag(create(duration_));
}
RefPtr<Action> DelayTime::reverse() const {
    return create(duration_);
}

// --- Sequence --------------------------------------------------------------------------------

Sequence::Sequence(ActionList actions) : ActionInterval(0), actions_(std::move(actions)) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    double total = 0;
    for (auto& a : actions_) {
        // ends_ holds the time at which each child ends: durations 1, 2 and 0.5 give 1, 3 and 3.5.
        total += a->getDuration();
        ends_.push_back(total);
    }
    duration_ = static_cast<float>(total);
}

// Children are not started here but when update() reaches them, so a child reads the node as the
// one before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Earlier children were stopped when they finished and later ones were not started, so at most
    // one needs stopping.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Finishes each child whose end has passed, which may be several in one long step, then updates
// the one in progress. With durations 1 and 2 and t = 0.5, e is 1.5: the first child gets
// update(1) and stop(), and the second gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    double e = double(t) * duration_;
    bool finishing = t >= 1.0f;
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        double end = ends_[current_];
        // At t = 1 the remaining children are finished whatever the rounded times say. A
        // zero-length child has its end behind it when reached and takes this branch, so the
        // division by d below does not see 0.
        if (finishing || e + kTimeEpsilon >= end) {
            a->update(1.0f);
            if (!target_) return;  // a call-back stopped this sequence
            a->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        double d = a->getDuration();
        double local = (e - (end - d)) / d;
        // kTimeEpsilon can end the previous child a little early, which makes local slightly
        // negative.
        a->update(static_cast<float>(std::max(0.0, local)));
        break;
    }
}

RefPtr<Action> Sequence::clone() const {
    return withTag(createWithList(cloneAll(actions_)));
}

RefPtr<Action> Sequence::reverse() const {
    ActionList r;
    if (!reverseAll(actions_, r, true)) return nullptr;
    return createWithList(std::move(r));
}

// --- Spawn -----------------------------------------------------------------------------------

Spawn::Spawn(ActionList actions) : ActionInterval(0), actions_(std::move(actions)) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    for (auto& a : actions_) duration_ = std::max(duration_, a->getDuration());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    double e = double(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        double d = a->getDuration();
        // With durations 1 and 2 and t = 0.25, e is 0.5 and the children get 0.5 and 0.25; from t
        // = 0.5 the first is done. A zero-length child is done at once, so e / d is not reached
        // with d = 0.
        bool done = t >= 1.0f || e + kTimeEpsilon >= d;
        a->update(done ? 1.0f : static_cast<float>(e / d));
        // If a callback stopped the Spawn, stop() has dealt with this child too, so it is not
        // stopped twice.
        if (done && target_) {
            finished_[i] = true;
            a->stop();
        }
    }
}

RefPtr<Action> Spawn::clone() const {
    return withTag(createWithList(cloneAll(actions_)));
}

RefPtr<Action> Spawn::reverse() const {
    ActionList r;
    if (!reverseAll(actions_, r, false)) return nullptr;
    return createWithList(std::move(r));
}

// --- Repeat ----------------------------------------------------------------------------------

Repeat::Repeat(RefPtr<FiniteTimeAction> inner, unsigned times)
    : ActionInterval(inner ? inner->getDuration() * float(times) : 0),
      inner_(std::move(inner)),
      times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    innerRunning_ = false;
    if (inner_ && times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_ && inner_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const {
    return total_ >= times_ || ActionInterval::isDone();
}

// Completes as many runs as fit into the elapsed time, restarting inner_ for each, so a MoveBy
// carries on from where its last run ended. With d = 0.5, 4 runs and e = 0.75, the first run is
// finished, and the second gets (0.75 - 0.5) / 0.5 = 0.5.
void Repeat::update(float t) {
    if (!inner_) return;
    double d = inner_->getDuration();
    double e = double(t) * duration_;
    bool finishing = t >= 1.0f;
    while (target_ && total_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        double runEnd = double(total_ + 1) * d;
        if (finishing || e + kTimeEpsilon >= runEnd) {
            inner_->update(1.0f);
            // Stopped from inside the inner action: stop() has already ended it, and the run is
            // not counted.
            if (!target_) return;
            inner_->stop();
            innerRunning_ = false;
            ++total_;
            continue;
        }
        inner_->update(static_cast<float>(std::max(0.0, (e - total_ * d) / d)));
        break;
    }
}

RefPtr<Action> Repeat::clone() const {
    return withTag(create(inner_ ? inner_->cloneFinite() : nullptr, times_));
}

RefPtr<Action> Repeat::reverse() const {
    auto r = inner_ ? inner_->reverseFinite() : nullptr;
    return r ? RefPtr<Action>(create(r, times_)) : nullptr;
}

}  // namespace engine
