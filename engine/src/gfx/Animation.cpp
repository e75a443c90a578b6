/*
 * Plays timed lists of sprite frames on a sprite and keeps such lists by name. An Animation holds
 * frames with a delay in units, a delay per unit and a loop count. An Animate turns that list into
 * a table of start times when it is built, then maps each progress value from 0 to 1 onto a frame
 * and hands it to its target sprite. Since duration and table are fixed at construction, an
 * Animation has to be fully set up before an Animate is made from it. AnimationCache is a shared
 * map that owns the animations added to it.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

// ---- Animation ----------------------------------------------------------------------------

RefPtr<Animation> Animation::create() {
    return make<Animation>();
}

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned loops) {
    RefPtr<Animation> a = create();
    for (const auto& f : frames) a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

RefPtr<Animation> Animation::createWithSpriteFrameNames(const std::vector<std::string>& names,
                                                        float delayPerUnit, unsigned loops) {
    RefPtr<Animation> a = create();
    for (const auto& name : names) {
        // A name the frame cache does not know is left out, so the animation can end up with fewer
        // frames than names.
        if (SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(name)) {
            a->addSpriteFrame(RefPtr<SpriteFrame>(f));
        }
    }
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(RefPtr<SpriteFrame> frame, float delayUnits) {
    if (!frame) return;
    // Negative delays, and NaN, become 0, which keeps the start times in Animate from ever going
    // backwards.
    frames_.push_back({std::move(frame), delayUnits > 0 ? delayUnits : 0});
}

bool Animation::addSpriteFrameWithFile(const std::string& file, float delayUnits) {
    RefPtr<Texture> t = TextureCache::getInstance().addImage(file);
    if (!t) return false;
    RefPtr<SpriteFrame> f = SpriteFrame::create(t, Rect(Vec2(), t->getContentSize()));
    f->setName(file);
    addSpriteFrame(f, delayUnits);
    return true;
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const auto& f : frames_) total += f.delayUnits;
    return total;
}

RefPtr<Animation> Animation::clone() const {
    return RefPtr<Animation>(new Animation(*this));
}

// ---- Animate ------------------------------------------------------------------------------

namespace {
// A loop count of 0 plays once, as it does in frameIndexForProgress(). A pass of 0.5 seconds with
// 3 loops lasts 1.5 seconds; no animation lasts 0.
float durationOf(const Animation* a) {
    return a ? a->getDuration() * static_cast<float>(a->getLoops() == 0 ? 1 : a->getLoops()) : 0.0f;
}
}  // namespace

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    return RefPtr<Animate>(new Animate(std::move(animation)));
}

// The base class is initialised before animation_, so the duration is read before the pointer is
// moved from. Delays of 1, 2 and 1 units give start units 0, 1 and 3 and a total of 4.
Animate::Animate(RefPtr<Animation> animation)
    : ActionInterval(durationOf(animation.get())), animation_(std::move(animation)) {
    if (!animation_) return;
    float units = 0;
    for (const auto& f : animation_->getFrames()) {
        startUnits_.push_back(units);
        units += f.delayUnits;
    }
    totalUnits_ = units;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update() sets a frame even when it is frame 0.
    shownIndex_ = -1;
    originalFrame_ = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target);
        sprite && animation_ && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite->displayFrame();
    }
}

// The original frame is put back while target_ is still in use, before the base class stops.
// Without the restore setting originalFrame_ is null and the sprite keeps the last frame shown.
void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && originalFrame_) {
        sprite->setSpriteFrame(originalFrame_);
    }
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

// Delays of 1, 2 and 1 with 2 loops at t = 0.625 give 0.625 * 2 * 4 = 5 units, which wraps to 1
// (plus the nudge) and picks frame 1.
int Animate::frameIndexForProgress(float t) const {
    const int n = static_cast<int>(startUnits_.size());
    if (n == 0) return -1;
    // The end is answered before the wrap below, which would turn a finished animation back to
    // frame 0.
    if (t >= 1.0f) return n - 1;
    if (t <= 0.0f || totalUnits_ <= 0) return 0;
    const unsigned loops = animation_->getLoops() == 0 ? 1 : animation_->getLoops();
    double units = static_cast<double>(t) * loops * totalUnits_;
    // Float progress can land a hair below a frame boundary that is exact in seconds.
    units += 1e-4 * (totalUnits_ > 1 ? 1.0 : totalUnits_);
    units = std::fmod(units, static_cast<double>(totalUnits_));
    int index = 0;
    for (int i = 1; i < n; ++i) {
        // Start units never decrease, so the search can stop at the first later one. Of frames
        // with equal starts the last wins, so a frame with no delay is passed over here.
        if (startUnits_[i] <= units)
            index = i;
        else
            break;
    }
    return index;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_) return;
    const int index = frameIndexForProgress(t);
    // The sprite is touched when the frame changes, not on every tick.
    if (index < 0 || index == shownIndex_) return;
    shownIndex_ = index;
    sprite->setSpriteFrame(animation_->getFrames()[static_cast<size_t>(index)].frame);
}

RefPtr<Action> Animate::clone() const {
    return Animate::create(animation_ ? animation_->clone() : nullptr);
}

// Each delay travels with its frame. The settings are copied before Animate::create(), because the
// constructor works out the duration from them.
RefPtr<Action> Animate::reverse() const {
    if (!animation_) return Animate::create(nullptr);
    RefPtr<Animation> reversed = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        reversed->addSpriteFrame(it->frame, it->delayUnits);
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

// ---- AnimationCache -----------------------------------------------------------------------

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(RefPtr<Animation> animation, const std::string& name) {
    // Adding under a name already in use replaces the earlier animation; a null animation or an
    // empty name is ignored.
    if (animation && !name.empty()) animations_[name] = std::move(animation);
}

// The pointer is borrowed: the cache keeps its reference, so a caller that needs the animation
// after a removal must hold its own.
Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        logMissingResource(name, "animation");
        return nullptr;
    }
    return it->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    animations_.erase(name);
}
void AnimationCache::removeAllAnimations() {
    animations_.clear();
}

}  // namespace engine
