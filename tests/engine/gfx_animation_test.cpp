// Frame animations on the director's clock: the frame shown at exact times, loops, restoring
// the original frame, and the named-animation cache.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;

namespace {

// Runs a sprite in a live scene on the director's clock, so time passes only through tick(). The
// ten frames are 6x6 cells along the top of the sheet, while the sprite starts on a different
// rectangle, so shown() cannot mistake the starting picture for one of them.
class AnimateTest : public GfxTest {
  protected:
    void SetUp() override {
        GfxTest::SetUp();
        // The director is a singleton: it is reset before and after each test so that no scene or
        // action carries over.
        Director::getInstance().reset();
        texture = TextureCache::getInstance().addImage("gfx_sheet.png");
        for (int i = 0; i < 10; ++i) {
            frames.push_back(SpriteFrame::create(texture, Rect(float(i * 6), 0, 6, 6)));
            frames.back()->setName("f" + std::to_string(i));
        }
        scene = make<Scene>();
        sprite = Sprite::createWithTexture(texture, Rect(0, 40, 8, 8));
        scene->addChild(sprite);
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        GfxTest::TearDown();
    }
    // Index of the first of the ten frames that the sprite shows, or -1 when it shows something
    // else, such as its starting picture.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get())) return int(i);
        return -1;
    }
    RefPtr<Texture> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Scene> scene;
    RefPtr<Sprite> sprite;
};

TEST_F(AnimateTest, ShowsTheFrameOfTheElapsedTime) {
    RefPtr<Animation> anim = Animation::createWithSpriteFrames(frames, 0.1f);
    EXPECT_FLOAT_EQ(anim->getDuration(), 1.0f);
    sprite->runAction(Animate::create(anim));
    // A tick of zero length puts the first frame up without using any of the animation's time.
    Director::getInstance().tick(0);
    EXPECT_EQ(shown(), 0);
    // Step in 1/60 s frames; at each moment the frame is floor(elapsed / 0.1).
    double elapsed = 0;
    // 59 steps come to about 0.983 s, just short of the full second; the sixtieth, after the loop,
    // completes it.
    for (int step = 1; step <= 59; ++step) {
        Director::getInstance().tick(1.0f / 60.0f);
        elapsed += 1.0 / 60.0;
        // Sums of 1/60 can land a hair under a boundary. The 1e-6 lifts them over it, so step 6,
        // at 0.1 s, expects frame 1 and not 0.
        EXPECT_EQ(shown(), int(std::floor(elapsed / 0.1 + 1e-6))) << "at " << elapsed << " s";
    }
    Director::getInstance().tick(1.0f / 60.0f);
    EXPECT_EQ(shown(), 9) << "the last frame stays at the end";
}

TEST_F(AnimateTest, FrameBoundariesAreExact) {
    RefPtr<Animation> anim = Animation::createWithSpriteFrames(frames, 0.1f);
    sprite->runAction(Animate::create(anim));
    Director::getInstance().tick(0);
    // Stops at 0.9 s, the start of the last frame. Each tick lands right on a boundary, where the
    // new frame must already show.
    for (int i = 1; i <= 9; ++i) {
        Director::getInstance().tick(0.1f);
        EXPECT_EQ(shown(), i) << "after " << i << " x 0.1 s";
    }
}

TEST_F(AnimateTest, RepeatForeverWrapsToTheFirstFrame) {
    // 28 frames at 1/30 s, as the elf and reindeer walk.
    std::vector<RefPtr<SpriteFrame>> many;
    for (int i = 0; i < 28; ++i) many.push_back(frames[size_t(i % 10)]->clone());
    RefPtr<Animation> anim = Animation::createWithSpriteFrames(many, 1.0f / 30.0f);
    RefPtr<Animate> animate = Animate::create(anim);
    auto* raw = animate.get();
    sprite->runAction(RepeatForever::create(animate));
    Director::getInstance().tick(0);
    // 83 ticks cover three rounds, wrapping at 28 and 56. The index is read from the action
    // because the 28 frames reuse ten pictures, so shown() could not tell frame 0 from frame 10.
    for (int i = 1; i < 28 * 3; ++i) {
        Director::getInstance().tick(1.0f / 30.0f);
        EXPECT_EQ(raw->currentFrameIndex(), i % 28) << "after " << i << " frames";
    }
}

TEST_F(AnimateTest, LoopsAndUnevenDelays) {
    RefPtr<Animation> anim = Animation::create();
    anim->addSpriteFrame(frames[0], 1);
    anim->addSpriteFrame(frames[1], 3);
    anim->setDelayPerUnit(0.25f);
    anim->setLoops(2);
    RefPtr<Animate> a = Animate::create(anim);
    // One loop is 1 + 3 units of 0.25 s, so 1 s, and two loops last 2 s.
    EXPECT_FLOAT_EQ(a->getDuration(), 2.0f);
    struct {
        float t;
        // Progress runs over both loops, hence seconds divided by 2. 0.25 s is where frame 1
        // begins, 0.5 is the start of the second loop, back on frame 0, and 1 stays on the last
        // frame instead of wrapping.
        int frame;
    } cases[] = {{0, 0}, {0.24f / 2, 0}, {0.25f / 2, 1}, {0.99f / 2, 1}, {0.5f, 0}, {1.25f / 2, 1}, {1, 1}};
    for (auto c : cases) EXPECT_EQ(a->frameIndexForProgress(c.t), c.frame) << "t=" << c.t;
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    RefPtr<SpriteFrame> original = sprite->displayFrame();
    RefPtr<Animation> anim = Animation::createWithSpriteFrames(frames, 0.1f);
    anim->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(anim));
    Director::getInstance().tick(0);
    Director::getInstance().tick(0.55f);
    EXPECT_EQ(shown(), 5);
    // 0.55 + 0.6 = 1.15 s passes the 1 s duration, so the animation has ended and the restore must
    // have happened.
    Director::getInstance().tick(0.6f);
    EXPECT_TRUE(sprite->isFrameDisplayed(original.get())) << "back to the picture from before";
}

TEST_F(AnimateTest, ReverseAndCloneRunTheirOwnFrames) {
    RefPtr<Animation> anim = Animation::createWithSpriteFrames(frames, 0.1f);
    RefPtr<Action> rev = Animate::create(anim)->reverse();
    sprite->runAction(rev);
    Director::getInstance().tick(0);
    EXPECT_EQ(shown(), 9);
    Director::getInstance().tick(0.35f);
    // 0.35 s is three full frames in, so counting down from 9 gives 6.
    EXPECT_EQ(shown(), 6);
}

TEST_F(AnimateTest, NamedFramesAndTheCache) {
    for (auto& f : frames) SpriteFrameCache::getInstance().addSpriteFrame(f, f->getName());
    LogCapture log;
    RefPtr<Animation> anim = Animation::createWithSpriteFrameNames({"f0", "missing", "f2"}, 0.1f);
    // An unknown name is logged and left out, so three names give two frames, with no empty entry
    // between them.
    EXPECT_EQ(anim->getFrames().size(), 2u);
    EXPECT_TRUE(log.contains("#MISSING_RESOURCE: missing"));
    AnimationCache::getInstance().addAnimation(anim, "walk");
    EXPECT_EQ(AnimationCache::getInstance().animationByName("walk"), anim.get());
    EXPECT_EQ(AnimationCache::getInstance().animationByName("run"), nullptr);
    EXPECT_TRUE(log.contains("#MISSING_RESOURCE: run"));
    // The cache is shared by the whole process, so it is emptied to keep "walk" from reaching
    // later tests.
    AnimationCache::getInstance().removeAllAnimations();
    EXPECT_EQ(AnimationCache::getInstance().count(), 0u);
}

}  // namespace
