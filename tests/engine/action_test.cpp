/*
 * Runs actions on a node in a live scene, advances the director by chosen time steps and checks
 * the node's state after each one. Time left over when one part of a sequence or repeat ends must
 * flow into the next, so several tests use steps that overshoot a part or the whole action. Other
 * tests cover easing curves, reversal, cloning, and call-backs that stop actions or free the node
 * while its sequence is running. The expected values follow from elapsed time divided by duration.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

using namespace engine;
using engine::testing::CoreTest;
using engine::testing::expectNear;

namespace {

// Adds one node to the running scene of CoreTest, since a node outside a running scene has its
// actions paused.
class ActionTest : public CoreTest {
  protected:
    void SetUp() override {
        // Must come first: it creates the scene that the node is added to.
        CoreTest::SetUp();
        node = make<Node>();
        scene->addChild(node);
    }
    RefPtr<Node> node;
};

}  // namespace

TEST_F(ActionTest, IntervalIsExactAtEachStepAndEnds) {
    node->runAction(MoveTo::create(1.0f, Vec2(100, 40)));
    const float xs[] = {25, 50, 75, 100};
    for (float x : xs) {
        tick(0.25f);
        EXPECT_FLOAT_EQ(node->getPositionX(), x);
    }
    EXPECT_FLOAT_EQ(node->getPositionY(), 40);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SixtyFramesOfASixtiethFinishAOneSecondAction) {
    int done = 0;
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { ++done; })));
    // Sixty rounded additions of 1/60 need not sum to exactly 1, yet the action must end on frame
    // 60, neither one earlier nor one later.
    tick(1.0f / 60.0f, 59);
    EXPECT_EQ(done, 0);
    tick(1.0f / 60.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(ActionTest, SequenceCarriesOverflowIntoTheNextPart) {
    std::vector<std::string> calls;
    node->runAction(Sequence::create(
        MoveBy::create(1.0f, Vec2(100, 0)), CallFunc::create([&] { calls.push_back("a"); }),
        MoveBy::create(1.0f, Vec2(0, 100)), CallFunc::create([&] { calls.push_back("b"); })));
    tick(1.5f);  // past the first move: the second is halfway, its call-back not yet
    expectNear(node->getPosition(), {100, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The total is now 2.25 s against a length of 2 s, so the second move ends and its call-back
    // fires in the same step.
    tick(0.75f);
    expectNear(node->getPosition(), {100, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneBigStepRunsAWholeSequence) {
    int n = 0;
    // Each call-back adds its own decimal digit, so 111 means that all three ran once.
    node->runAction(Sequence::create(CallFunc::create([&] { n += 1; }), DelayTime::create(0.2f),
                                     CallFunc::create([&] { n += 10; }), ScaleTo::create(0.3f, 2.0f),
                                     CallFunc::create([&] { n += 100; })));
    tick(5.0f);
    EXPECT_EQ(n, 111);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsForTheLongest) {
    node->runAction(Spawn::create(MoveBy::create(1.0f, Vec2(10, 0)), RotateBy::create(2.0f, 90)));
    tick(1.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    // Three quarters of the 2 s turn: 90 * 1.5 / 2 = 67.5. The move ended at 1 s and holds its
    // place meanwhile.
    EXPECT_FLOAT_EQ(node->getRotation(), 67.5f);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatAndRepeatForeverCarryOverEachRun) {
    node->runAction(Repeat::create(MoveBy::create(1.0f, Vec2(10, 0)), 3));
    // One full run gives 10 and half of the second gives 5. The long step after it must stop at
    // three runs, 30, and not use up its spare time.
    tick(1.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    tick(10.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    auto spinner = make<Node>();
    scene->addChild(spinner);
    int laps = 0;
    spinner->runAction(RepeatForever::create(
        Sequence::create(RotateBy::create(1.0f, 360), CallFunc::create([&] { ++laps; }))));
    tick(2.25f);
    EXPECT_EQ(laps, 2);
    // The angle adds up over the laps and is not wrapped at 360: two laps and a quarter make 810.
    EXPECT_NEAR(spinner->getRotation(), 2 * 360 + 90, 1e-3);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, FadesTintsAndRotateToTakeTheShortWay) {
    node->setOpacity(40);
    node->runAction(FadeTo::create(1.0f, 240));
    tick(0.5f);
    EXPECT_EQ(node->getOpacity(), 140);
    tick(0.5f);
    EXPECT_EQ(node->getOpacity(), 240);

    node->runAction(FadeOut::create(1.0f));
    tick(0.25f);
    // The fade starts from the current opacity, 240, not from 255: 240 * 0.75 = 180.
    EXPECT_EQ(node->getOpacity(), 180);
    tick(1);
    EXPECT_EQ(node->getOpacity(), 0);

    node->runAction(TintTo::create(1.0f, Color3B{0, 255, 55}));
    tick(0.5f);
    // Starting from white, red is halfway from 255 to 0, 127.5, which rounds to 128; blue is
    // halfway from 255 to 55.
    EXPECT_EQ(node->getColor(), (Color3B{128, 255, 155}));

    node->setRotation(350);
    node->runAction(RotateTo::create(1.0f, 10));
    tick(0.5f);
    // The short way from 350 to 10 is 20 degrees forward, so the middle is 360, or 0 after fmod.
    // The long way would pass through 180.
    EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360), 0, 1e-3);
    tick(0.5f);
    EXPECT_NEAR(std::fmod(node->getRotation() + 360, 360), 10, 1e-3);
}

TEST_F(ActionTest, InstantActions) {
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2(3, 4)), FlipX::create(true)));
    tick(0.01f);
    EXPECT_FALSE(node->isVisible());
    expectNear(node->getPosition(), {3, 4});
    EXPECT_TRUE(node->isFlipX());
    node->runAction(ToggleVisibility::create());
    tick(0.01f);
    EXPECT_TRUE(node->isVisible());
}

// fn is a plain function pointer, so table entries may be ease functions or lambdas that capture
// nothing.
struct EaseCase {
    const char* name;
    float (*fn)(float);
    float t, expected;
};

// The power curves can be checked by hand: out2 at 0.25 is the square root, 0.5, and inOut2 at
// 0.75 is 1 - 0.5 * 0.5 / 2 = 0.875. backOut passes 1 on purpose before it settles.
TEST(EaseCurves, KnownValues) {
    const EaseCase cases[] = {
        {"in2", [](float t) { return ease::in(t, 2); }, 0.5f, 0.25f},
        {"out2", [](float t) { return ease::out(t, 2); }, 0.25f, 0.5f},
        {"inOut1", [](float t) { return ease::inOut(t, 1); }, 0.3f, 0.3f},
        {"inOut2 low", [](float t) { return ease::inOut(t, 2); }, 0.25f, 0.125f},
        {"inOut2 high", [](float t) { return ease::inOut(t, 2); }, 0.75f, 0.875f},
        {"sineInOut", ease::sineInOut, 0.5f, 0.5f},
        {"sineOut", ease::sineOut, 1.0f / 3.0f, 0.5f},
        {"bounceOut first arc", ease::bounceOut, 0.2f, 7.5625f * 0.04f},
        {"bounceOut end", ease::bounceOut, 1.0f, 1.0f},
        {"backOut mid overshoot", ease::backOut, 0.5f, 1.0876975f},
        {"backIn end", ease::backIn, 1.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-5) << c.name;
}

TEST_F(ActionTest, EasedMoveFollowsTheCurveAndEndsExactly) {
    node->runAction(EaseInOut::create(MoveTo::create(0.4f, Vec2(240, 0)), 2.0f));
    tick(0.1f);
    // A quarter of the time eases to 0.5 * 0.5 / 2 = 0.125, so the node is at 30 instead of 60.
    EXPECT_NEAR(node->getPositionX(), 240 * 0.125f, 1e-3);
    tick(0.1f);
    EXPECT_NEAR(node->getPositionX(), 120, 1e-3);
    tick(0.2f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 240);

    auto bouncer = make<Node>();
    scene->addChild(bouncer);
    bouncer->runAction(EaseBounceOut::create(MoveBy::create(1.0f, Vec2(0, -100))));
    tick(0.2f);
    EXPECT_NEAR(bouncer->getPositionY(), -100 * 7.5625f * 0.04f, 1e-3);
    tick(0.8f);
    EXPECT_FLOAT_EQ(bouncer->getPositionY(), -100);
}

TEST_F(ActionTest, ReversesUndoTheirAction) {
    auto go = Sequence::create(MoveBy::create(1.0f, Vec2(30, 10)), ScaleBy::create(1.0f, 2.0f));
    // The reverse undoes the parts in opposite order, first the scale and then the move. Forward
    // and back take 2 s each, hence the four ticks.
    auto back = go->reverse();
    ASSERT_TRUE(back);
    node->runAction(
        Sequence::create(go, RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(back.get()))));
    tick(1.0f, 4);
    expectNear(node->getPosition(), {0, 0});
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    // A MoveTo does not know where it started, so it has no reverse and returns null.
    EXPECT_FALSE(MoveTo::create(1.0f, Vec2())->reverse());
}

TEST_F(ActionTest, StopAndTagsAndStoppingFromInsideACallback) {
    auto a = MoveBy::create(1.0f, Vec2(100, 0));
    a->setTag(5);
    node->runAction(a);
    EXPECT_EQ(node->getActionByTag(5), a.get());
    tick(0.5f);
    node->stopActionByTag(5);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_EQ(node->getActionByTag(5), nullptr);

    // A call-back that stops every action of its node, its own sequence included.
    int after = 0;
    // The first call-back stops the sequence it belongs to in the middle of a step; the second
    // must then not run, although both are instant.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; })));
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));
    tick(0.1f);
    // A second frame would expose an action that had survived the stop.
    tick(0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ACallbackMayRemoveAndFreeItsOwnNode) {
    // The scene ends up holding the only reference, so RemoveSelf frees the node while its
    // sequence still has a part to go. raw must not be used after the tick.
    Node* raw = new Node;
    scene->addChild(RefPtr<Node>(raw));
    raw->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), CallFunc::create([] {})));
    tick(1.0f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture node remains
}

TEST_F(ActionTest, ClonesRunIndependently) {
    auto proto = Sequence::create(MoveBy::create(1.0f, Vec2(10, 0)), FadeOut::create(1.0f));
    auto other = make<Node>();
    scene->addChild(other);
    // Running clones leaves the prototype unstarted, so the second clone begins at its own time
    // zero: after the second tick node has faded, while other has only moved.
    node->runAction(proto->clone());
    tick(1.0f);
    other->runAction(proto->clone());
    tick(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    EXPECT_EQ(other->getOpacity(), 255);
}

// stopActionByTag and getActionByTag find a clone by the prototype's tag, whatever the kind.
TEST_F(ActionTest, ClonesKeepTheirTag) {
    std::vector<RefPtr<Action>> kinds = {
        Show::create(),
        Place::create(Vec2(1, 2)),
        MoveBy::create(1.0f, Vec2(10, 0)),
        TintBy::create(1.0f, 10, 0, 0),
        Sequence::create(DelayTime::create(1.0f), Hide::create()),
        Repeat::create(RotateBy::create(1.0f, 90), 2),
        RepeatForever::create(FadeIn::create(1.0f)),
        EaseIn::create(ScaleTo::create(1.0f, 2.0f), 2.0f),
    };
    for (size_t i = 0; i < kinds.size(); ++i) {
        // A different tag for each kind, so a clone that fell back to a common default could not
        // pass.
        kinds[i]->setTag(40 + static_cast<int>(i));
        EXPECT_EQ(kinds[i]->clone()->getTag(), 40 + static_cast<int>(i)) << "kind " << i;
    }
}
