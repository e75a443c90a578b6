#pragma once
// Frame animations: an Animation is a list of sprite frames, each shown for a number of delay
// units (1 by default) of `delayPerUnit` seconds, played `loops` times. Animate runs one on a
// sprite; AnimationCache keeps named animations.
#include <map>
#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite;

struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1;
};

class Animation : public Ref {
  public:
    static RefPtr<Animation> create();
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit = 0, unsigned loops = 1);
    // Looks every name up in the sprite-frame cache; unknown names are logged and skipped.
    static RefPtr<Animation> createWithSpriteFrameNames(const std::vector<std::string>& names,
                                                        float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(RefPtr<SpriteFrame> frame, float delayUnits = 1);
    // A whole picture file as one frame (through the texture cache); false if it cannot load.
    bool addSpriteFrameWithFile(const std::string& file, float delayUnits = 1);

    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getTotalDelayUnits() const;
    // One loop's length in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Show the sprite's frame from before the animation when the Animate stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool r) { restoreOriginalFrame_ = r; }

    RefPtr<Animation> clone() const;

  private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows the animation's frames on the target sprite: at elapsed time e the frame whose start
// time is the last one <= e (within a loop). Duration = one loop's length x loops.
class Animate : public ActionInterval {
  public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    explicit Animate(RefPtr<Animation> animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame shown for progress t (0..1); the last frame at t = 1.
    int frameIndexForProgress(float t) const;
    int currentFrameIndex() const { return shownIndex_; }

  private:
    RefPtr<Animation> animation_;
    std::vector<float> startUnits_;  // cumulative delay units before each frame
    float totalUnits_ = 0;
    RefPtr<SpriteFrame> originalFrame_;
    int shownIndex_ = -1;
};

class AnimationCache {
  public:
    static AnimationCache& getInstance();
    void addAnimation(RefPtr<Animation> animation, const std::string& name);
    // Null (and a "#MISSING_RESOURCE:" line) when unknown.
    Animation* animationByName(const std::string& name) const;
    Animation* getAnimation(const std::string& name) const { return animationByName(name); }
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();
    size_t count() const { return animations_.size(); }

  private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
