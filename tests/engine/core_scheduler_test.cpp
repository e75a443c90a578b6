/*
 * Feeds chosen time steps to the scheduler and checks which callbacks run, how often and in what
 * order. The first group of tests drives a bare Scheduler through update(), with counters or a log
 * recording the calls. The later ones go through the Director and a running scene, where tick()
 * advances the time and pausing, scene changes and stage membership decide what receives it.
 * Callbacks are registered against a target's address, plus a key for timers, and scheduling the
 * same pair again replaces the earlier entry.
 */
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/Scheduler.h"

using namespace engine;
using engine::testing::CoreTest;

namespace {

// Stands in for any object that schedules callbacks; the scheduler is handed just its address.
struct Target {
    int id;
};

// gtest builds a new fixture for each test, so the scheduler and the log start out empty.
class SchedulerTest : public ::testing::Test {
  protected:
    Scheduler s;
    std::vector<std::string> log;
    Target a{1}, b{2}, c{3};
    Scheduler::Callback note(std::string what) {
        // The text is captured by value because the callback outlives this call, while the log is
        // reached through the fixture.
        return [this, what](float) { log.push_back(what); };
    }
};

}  // namespace

// Lower priorities run first, and timers follow all updates even when registered before them, as
// "timer" is here. A target holds a single update, so "c0" must not show up next to "c-3".
TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationThenTimers) {
    s.schedule(&a, "timer", 0, Scheduler::kRepeatForever, 0, false, note("timer"));
    s.scheduleUpdate(&b, 5, false, note("b5"));
    s.scheduleUpdate(&a, 0, false, note("a0"));
    s.scheduleUpdate(&c, 0, false, note("c0"));
    s.scheduleUpdate(&c, -3, false, note("c-3"));  // replaces c's earlier update
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c-3", "a0", "b5", "timer"}));
}

TEST_F(SchedulerTest, IntervalCatchesUpOncePerElapsedIntervalWithinRepeats) {
    std::vector<float> dts;
    // The callback receives the interval, 1.0, for each firing it catches up on, not the 3.75 s
    // step that caused them.
    s.schedule(&a, "sec", 1.0f, Scheduler::kRepeatForever, 0, false, [&](float dt) { dts.push_back(dt); });
    s.update(0.5f);
    EXPECT_TRUE(dts.empty());
    s.update(3.75f);  // 4.25 s in: four firings
    EXPECT_EQ(dts.size(), 4u);
    s.update(0.75f);  // 5.0 s
    EXPECT_EQ(dts.size(), 5u);
    EXPECT_FLOAT_EQ(dts[0], 1.0f);

    int limited = 0;
    s.schedule(&b, "three", 1.0f, 2, 0, false, [&](float) { ++limited; });  // first + 2 repeats
    // Ten seconds would allow ten firings, but the repeat limit stops it at three and the finished
    // timer is removed.
    s.update(10.0f);
    EXPECT_EQ(limited, 3);
    EXPECT_FALSE(s.isScheduled(&b, "three"));
}

TEST_F(SchedulerTest, DelayComesBeforeTheFirstRunThenTheInterval) {
    std::vector<int> runs;
    int n = 0;
    // The first run is due at 0.5 s and the next one interval later, at 2.5 s. The steps stop just
    // short of each time and then reach it.
    s.schedule(&a, "d", 2.0f, Scheduler::kRepeatForever, 0.5f, false, [&](float) { runs.push_back(++n); });
    s.update(0.49f);
    EXPECT_TRUE(runs.empty());
    s.update(0.01f);
    EXPECT_EQ(runs.size(), 1u);
    s.update(1.99f);
    EXPECT_EQ(runs.size(), 1u);
    s.update(0.01f);
    EXPECT_EQ(runs.size(), 2u);

    int once = 0;
    // With no interval and no repeats this runs once after its delay, even though the 5 s step
    // goes far beyond it.
    s.schedule(&b, "once", 0, 0, 1.0f, false, [&](float) { ++once; });
    s.update(5.0f);
    s.update(5.0f);
    EXPECT_EQ(once, 1);
}

TEST_F(SchedulerTest, SixtiethsAddUpToWholeIntervals) {
    int fired = 0;
    s.schedule(&a, "sec", 1.0f, Scheduler::kRepeatForever, 0, false, [&](float) { ++fired; });
    // 1/60 has no exact float value, so rounding errors build up over 600 steps. They must neither
    // delay the tenth firing beyond the last step nor add an eleventh.
    for (int i = 0; i < 60 * 10; ++i) s.update(1.0f / 60.0f);
    EXPECT_EQ(fired, 10);
}

// In the first frame b's update runs, then "self" fires once and removes itself, then "killer"
// removes b before "victim" gets a turn. The second frame runs just "killer", the one entry left.
TEST_F(SchedulerTest, UnscheduleFromInsideCallbacksIsSafe) {
    int selfCalls = 0, otherCalls = 0;
    s.schedule(&a, "self", 0.1f, Scheduler::kRepeatForever, 0, false, [&](float) {
        ++selfCalls;
        s.unschedule(&a, "self");
    });
    s.schedule(&a, "killer", 0, Scheduler::kRepeatForever, 0, false,
               [&](float) { s.unscheduleAllForTarget(&b); });
    s.schedule(&b, "victim", 0, Scheduler::kRepeatForever, 0, false, [&](float) { ++otherCalls; });
    s.scheduleUpdate(&b, 0, false, [&](float) { ++otherCalls; });  // ran before the killer this frame
    s.update(1.0f);  // "self" would catch up ten times but stops after the first
    s.update(1.0f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(s.entryCount(), 1u);
}

// The timer and the update are both added while the first frame is being processed. Neither may
// run in it, and the second frame runs each of them once, giving 2.
TEST_F(SchedulerTest, EntriesAddedDuringAFrameStartNextFrame) {
    int inner = 0;
    s.schedule(&a, "outer", 0, 0, 0, false, [&](float) {
        s.schedule(&b, "inner", 0, Scheduler::kRepeatForever, 0, false, [&](float) { ++inner; });
        s.scheduleUpdate(&c, 0, false, [&](float) { ++inner; });
    });
    s.update(0.1f);
    EXPECT_EQ(inner, 0);
    s.update(0.1f);
    EXPECT_EQ(inner, 2);
}

TEST_F(SchedulerTest, ReschedulingYourselfFromYourCallbackKeepsTheFunctionAlive) {
    const std::string original = "a long enough string to live on the heap, not in the small buffer";
    std::string captured = original;
    int calls = 0;
    s.schedule(&a, "k", 1.0f, Scheduler::kRepeatForever, 0, false, [&, captured](float) {
        ++calls;
        // Replaces the entry whose callback is running right now. The scheduler must keep the old
        // function alive until it returns, or the captured string read next would be gone.
        s.schedule(&a, "k", 2.0f, Scheduler::kRepeatForever, 0, false, [&](float) { ++calls; });
        EXPECT_EQ(captured, original);  // still readable after being replaced
    });
    s.update(1.0f);
    // The replacement counts from zero with its own 2 s interval, so this step brings it halfway
    // and the following one fires it.
    s.update(1.0f);
    EXPECT_EQ(calls, 1);
    s.update(1.0f);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, PausedTargetsSkipTimeAndResume) {
    int n = 0;
    s.schedule(&a, "sec", 1.0f, Scheduler::kRepeatForever, 0, false, [&](float) { ++n; });
    s.scheduleUpdate(&a, 0, false, [&](float) { ++n; });
    s.pauseTarget(&a);
    s.update(5.0f);
    EXPECT_EQ(n, 0);
    s.resumeTarget(&a);
    // The 5 s spent paused are dropped, not caught up: one timer firing and one update make 2.
    // Counting the paused time would add five more firings.
    s.update(1.0f);
    EXPECT_EQ(n, 2);
    // A target scheduled as paused stays paused.
    int m = 0;
    s.schedule(&b, "p", 0, Scheduler::kRepeatForever, 0, true, [&](float) { ++m; });
    s.update(1.0f);
    EXPECT_EQ(m, 0);
    EXPECT_TRUE(s.isTargetPaused(&b));
}

TEST_F(CoreTest, DirectorPauseStopsGameTimeButNotTheSystemScheduler) {
    Director& d = Director::getInstance();
    int game = 0, system = 0;
    scene->schedule([&](float) { ++game; }, "g", 0);
    Target sys{0};
    d.getSystemScheduler().scheduleUpdate(&sys, 0, false, [&](float) { ++system; });
    d.pause();
    // Three ticks reach the system scheduler while the scene's timer gets none. After resuming,
    // one tick adds one to each, so the game does not make up for the missed ticks.
    tick(0.1f, 3);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(system, 3);
    d.resume();
    tick(0.1f);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(system, 4);
}

TEST_F(CoreTest, NodeSchedulesWaitUntilTheNodeIsOnStage) {
    auto node = make<Node>();
    int n = 0;
    node->scheduleOnce([&](float) { ++n; }, 0.5f, "later");
    // The node is not on stage yet, so this second does not count towards the 0.5 s delay, which
    // starts running after addChild.
    tick(1.0f);
    EXPECT_EQ(n, 0);
    scene->addChild(node);
    tick(0.5f);
    EXPECT_EQ(n, 1);
}

TEST_F(CoreTest, ReplaceSceneSwapsAtTheNextTickAndCleansTheOldOne) {
    Director& d = Director::getInstance();
    int oldCalls = 0;
    scene->schedule([&](float) { ++oldCalls; }, "old", 0);
    auto next = make<Scene>();
    // The swap is deferred, so code still running in the old scene keeps a valid running scene
    // until the next tick.
    d.replaceScene(next);
    EXPECT_EQ(d.getRunningScene(), scene.get());
    tick(0.1f);
    EXPECT_EQ(d.getRunningScene(), next.get());
    // The swap comes before timers run in that tick, so the old scene gets no last call.
    EXPECT_EQ(oldCalls, 0);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(scene->isScheduled("old"));
}

TEST_F(CoreTest, PurgeCallbacksAreCalledAndCanBeRemoved) {
    Director& d = Director::getInstance();
    int a = 0, b = 0;
    int ida = d.addPurgeCallback([&] { ++a; });
    d.addPurgeCallback([&] { ++b; });
    d.purgeCachedData();
    // The id removes just the first callback, so the second purge reaches b alone.
    d.removePurgeCallback(ida);
    d.purgeCachedData();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(CoreTest, WindowMetricsAndPointPixelConversion) {
    Director& d = Director::getInstance();
    d.setFrameSizeInPixels({960, 640});
    EXPECT_TRUE(d.enableHighResolution(true));
    EXPECT_EQ(d.getWinSize(), (Size{480, 320}));
    EXPECT_EQ(d.getWinSizeInPixels(), (Size{960, 640}));
    // Points count up from the bottom and pixels down from the top: x is 10 * 2 = 20 and y is (320
    // - 20) * 2 = 600. convertToGL flips y but stays in points, giving 300.
    engine::testing::expectNear(d.pointToPixel({10, 20}), {20, 600});
    engine::testing::expectNear(d.pixelToPoint({20, 600}), {10, 20});
    engine::testing::expectNear(d.convertToGL({10, 20}), {10, 300});
    d.enableHighResolution(false);
    EXPECT_EQ(d.getWinSize(), (Size{960, 640}));
}
