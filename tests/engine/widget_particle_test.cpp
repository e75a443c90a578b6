// Particle systems: emission by rate and time, the count cap, the duration, property ranges,
// motion, the per-particle hook, determinism, drawing and the snow preset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/NullRenderer.h"
#include "engine/ParticleSnow.h"
#include "engine/ParticleSystem.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

class ParticleTest : public engine::widgettest::WidgetTest {
  protected:
    // The fixed seed of 42 makes the runs repeatable; a test that needs another seed sets it on
    // the returned system before the first update. Without a duration argument the system emits
    // without end, so only the burst tests pass one.
    RefPtr<ParticleSystem> system(unsigned total, float rate, float life,
                                  float duration = kParticleDurationInfinity) {
        RefPtr<ParticleSystem> p = ParticleSystem::create(total);
        p->setEmissionRate(rate);
        p->setLife(life);
        p->setDuration(duration);
        p->setRandomSeed(42);
        return p;
    }
    static void run(ParticleSystem& p, float seconds, float dt = 1.0f / 60) {
        // Rounded, not truncated: the float quotient can land just under a whole number, and a
        // cast alone would then drop a frame. Half a second at 1/60 gives 30 updates.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) p.update(dt);
    }
};

TEST_F(ParticleTest, EmitsRateTimesElapsedTime) {
    // The life of 100 s outlasts each run, so nothing dies and the live count equals the number
    // emitted. In the last case each step is worth 3 x 0.25 = 0.75 particle, so the fraction has
    // to carry over: 0.75, 1.5, 2.25, 3.0 makes three.
    struct Case {
        float rate, seconds, dt;
        unsigned expected;
    } cases[] = {
        {10, 1.0f, 1.0f / 60, 10}, {8, 2.5f, 1.0f / 60, 20}, {100, 0.5f, 1.0f / 30, 50}, {3, 1.0f, 0.25f, 3}};
    for (auto& c : cases) {
        RefPtr<ParticleSystem> p = system(1000, c.rate, 100);
        run(*p, c.seconds, c.dt);
        EXPECT_EQ(p->getParticleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
    }
}

TEST_F(ParticleTest, NeverHoldsMoreThanTheTotal) {
    // Two seconds at 1000 per second would be 2000 particles, and with a life of 100 s no place is
    // freed, so the cap of 250 decides the count. Being full doesn't end emission: the system
    // still reports itself active.
    RefPtr<ParticleSystem> p = system(250, 1000, 100);
    run(*p, 2.0f);
    EXPECT_EQ(p->getParticleCount(), 250u);
    EXPECT_TRUE(p->isFull());
    EXPECT_TRUE(p->isActive());
}

TEST_F(ParticleTest, ALongFrameLeavesNoBacklogWhenFull) {
    RefPtr<ParticleSystem> p = system(10, 10, 10.5f);
    p->update(10.0f);  // a hitch: 100 particles due, room for 10, each 0.5 s from its end
    EXPECT_EQ(p->getParticleCount(), 10u);
    // They die half a second later; the places refill at 10 per second, not all at once.
    run(*p, 1.0f, 0.05f);
    // Of the 1.0 s run, the first half passes before the old particles die. The other half at 10
    // per second gives about 5, with one either way for rounding. Had the 90 that found no room
    // been kept as due, all 10 places would be full again.
    EXPECT_GE(p->getParticleCount(), 4u);
    EXPECT_LE(p->getParticleCount(), 6u);
}

TEST_F(ParticleTest, ABurstEmitsItsCountWithinItsDurationThenStops) {
    // Ten notes at 100 per second for 0.1 s, as the cash pick-up uses.
    RefPtr<ParticleSystem> p = system(10, 100, 2.6f, 0.1f);
    // Six frames of 1/60 s at 100 per second give about 1.67 particles each, 10 in all, which is
    // also the cap.
    run(*p, 0.1f);
    EXPECT_EQ(p->getParticleCount(), 10u);
    EXPECT_FALSE(p->isActive());
    run(*p, 1.0f);
    EXPECT_EQ(p->getParticleCount(), 10u);  // no more until reset
    // By now 3 s have passed since the burst ended, more than the 2.6 s that even its last
    // particle had.
    run(*p, 2.0f);
    EXPECT_EQ(p->getParticleCount(), 0u);  // all lived out their 2.6 s
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    run(*p, 0.1f);
    EXPECT_EQ(p->getParticleCount(), 10u);
}

TEST_F(ParticleTest, StopSystemEndsEmissionButLetsParticlesLive) {
    RefPtr<ParticleSystem> p = system(100, 10, 1.0f);
    run(*p, 0.5f);
    const unsigned alive = p->getParticleCount();
    EXPECT_EQ(alive, 5u);
    p->stopSystem();
    // The oldest particle is about halfway through its 1 s life, so no death can hide a birth in
    // this count. The full second that follows ends the rest, and reaching 0 shows that none were
    // added.
    p->update(1.0f / 60);
    EXPECT_EQ(p->getParticleCount(), alive);
    run(*p, 1.0f);
    EXPECT_EQ(p->getParticleCount(), 0u);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLife) {
    RefPtr<ParticleSystem> p = system(100, 1, 0.5f);
    run(*p, 1.0f, 0.1f);  // one born in the step that ends at 1.0 s, and aged by that step
    ASSERT_EQ(p->getParticleCount(), 1u);
    // A life of 0.5 s less the one step of 0.1 s.
    EXPECT_NEAR(p->particles()[0].timeToLive, 0.4f, 1e-5);
    p->stopSystem();
    run(*p, 0.3f, 0.1f);
    EXPECT_EQ(p->getParticleCount(), 1u);
    // About 0.1 s is left here. Two steps are run, not one, so that the result doesn't hang on
    // whether the float remainder lands exactly on zero.
    run(*p, 0.2f, 0.1f);
    EXPECT_EQ(p->getParticleCount(), 0u);
}

TEST_F(ParticleTest, PropertiesStayInsideTheirVarianceAndLimits) {
    RefPtr<ParticleSystem> p = system(250, 1000, 2.6f);
    p->setLifeVar(0.2f);
    p->setStartSize(12);
    p->setStartSizeVar(20);  // would go below 0
    p->setStartColor({0.9f, 0.6f, 0.6f, 1});
    p->setStartColorVar({0.2f, 0.2f, 0.2f, 0});
    p->setPosVar({30, 0});
    // One step of 0.25 s at 1000 per second is worth exactly the 250 places, so there is a full
    // set of samples to check.
    p->update(0.25f);
    ASSERT_EQ(p->getParticleCount(), 250u);
    // Both start outside the possible range of 2.4 to 2.8, so the first particle replaces them.
    float minLife = 99, maxLife = 0;
    for (unsigned i = 0; i < p->getParticleCount(); ++i) {
        const Particle& q = p->particles()[i];
        // `life` is the span drawn at birth and is compared without allowing for the 0.25 s step;
        // `timeToLive` is the field that counts down.
        minLife = std::min(minLife, q.life);
        maxLife = std::max(maxLife, q.life);
        // 12 plus or minus 20 spans -8 to 32, so sizes drawn below zero have to be raised to it.
        EXPECT_GE(q.size, 0);
        // Red is 0.9 plus or minus 0.2, that is 0.7 to 1.1, and the part above 1 has to be cut
        // off. The lower end needs no limit, so it is checked against the variance itself.
        EXPECT_LE(q.color.r, 1.0f);
        EXPECT_GE(q.color.r, 0.7f - 1e-5f);
        EXPECT_LE(std::fabs(q.pos.x), 30.0f + 1e-3f);
        // An exact comparison works here because the alpha variance is 0.
        EXPECT_EQ(q.color.a, 1.0f);
    }
    EXPECT_GE(minLife, 2.4f - 1e-5f);
    EXPECT_LE(maxLife, 2.8f + 1e-5f);
    EXPECT_LT(minLife, 2.45f);  // the whole range is used
    EXPECT_GT(maxLife, 2.75f);
}

TEST_F(ParticleTest, EndSizeMinusOneKeepsTheStartSize) {
    RefPtr<ParticleSystem> same = system(10, 100, 1.0f);
    same->setStartSize(15);
    same->setEndSize(kParticleStartSizeEqualToEndSize);
    RefPtr<ParticleSystem> shrink = system(10, 100, 1.0f);
    shrink->setStartSize(15);
    shrink->setEndSize(5);
    // This step bears exactly one particle in each system, 100 x 0.01. It stays at index 0 because
    // nothing dies during the following half second.
    same->update(0.01f);
    shrink->update(0.01f);
    run(*same, 0.5f, 0.01f);
    run(*shrink, 0.5f, 0.01f);
    ASSERT_GT(same->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(same->particles()[0].size, 15);
    // The first particle is ~0.51 s into its 1 s life: about halfway from 15 to 5.
    EXPECT_NEAR(shrink->particles()[0].size, 10, 0.3);
}

TEST_F(ParticleTest, GravityModeMotion) {
    // A cap of 1 with a rate of 1000 gives one particle in the first millisecond and no other, so
    // index 0 is the same particle throughout.
    RefPtr<ParticleSystem> p = system(1, 1000, 10);
    p->setSpeed(100);
    p->setAngle(90);  // straight up
    p->setGravity({0, -100});
    p->update(0.001f);  // born
    // The small step keeps the stepwise motion near the exact curve: the error in height is around
    // 100 x 0.001 / 2 = 0.05 points, well inside the 0.5 allowed.
    run(*p, 1.0f, 0.001f);
    const Particle& q = p->particles()[0];
    EXPECT_NEAR(q.dir.y, 0, 0.5);   // 100 up, minus 100 x 1 s of gravity
    EXPECT_NEAR(q.pos.y, 50, 0.5);  // 100 t - 50 t^2 at t = 1
    EXPECT_NEAR(q.pos.x, 0, 1e-3);
}

TEST_F(ParticleTest, ASeedGivesTheSameEffectEveryTime) {
    // Runs a fresh system and returns the x of each particle. The seed replaces the helper's 42
    // and has to be set before the run, since the random speeds and angles are drawn as particles
    // are born.
    auto positions = [&](uint64_t seed) {
        RefPtr<ParticleSystem> p = system(50, 100, 5);
        p->setSpeed(100);
        p->setSpeedVar(50);
        p->setAngleVar(180);
        p->setRandomSeed(seed);
        run(*p, 0.5f);
        std::vector<float> out;
        for (unsigned i = 0; i < p->getParticleCount(); ++i) out.push_back(p->particles()[i].pos.x);
        return out;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

// Notes that bounce on a floor 12 points below where they were born.
class BouncingNotes : public ParticleSystem {
  public:
    int hookCalls = 0;
    float lowest = 0;

  protected:
    // Puts a particle that has sunk through the floor back on it, then turns a falling one upwards
    // at 45% of its speed: -200 becomes 90. The test on `dir.y` keeps a particle that is already
    // rising from being turned down again. Each contact also halves the sideways speed.
    void updateParticle(Particle& p, float) override {
        ++hookCalls;
        if (p.pos.y < -12) {
            p.pos.y = -12;
            if (p.dir.y < 1) p.dir.y = -0.45f * p.dir.y;
            p.dir.x *= 0.5f;
        }
        // Taken after the floor has corrected the position, so it holds what the hook leaves
        // behind and not the depth reached before it.
        lowest = std::min(lowest, p.pos.y);
    }
};

TEST_F(ParticleTest, ThePerParticleHookRunsForEveryLiveParticleEveryStep) {
    // `ParticleSystem::create` would build the base class without the hook, so the subclass is
    // constructed directly and its capacity set by hand.
    RefPtr<BouncingNotes> notes(new BouncingNotes());
    ASSERT_TRUE(notes->initWithTotalParticles(10));
    notes->setDuration(0.1f);
    notes->setEmissionRate(100);
    notes->setLife(2.6f);
    notes->setSpeed(240);
    notes->setAngle(90);
    notes->setGravity({0, -380});
    int expectedCalls = 0;
    // 150 frames are 2.5 s, short of the 2.6 s life, so nothing dies and the count after an update
    // equals the particles that update handled. Newborns are included, so they must get the hook
    // in their first step too.
    for (int frame = 0; frame < 150; ++frame) {
        notes->update(1.0f / 60);
        expectedCalls += static_cast<int>(notes->getParticleCount());
    }
    EXPECT_EQ(notes->hookCalls, expectedCalls);
    // Guards against the equality above holding for next to no calls; ten particles over nearly
    // 150 frames come to well over 1000.
    EXPECT_GT(expectedCalls, 10 * 100);
    // At 240 up against a gravity of 380 a note is back at its starting height after 2 x 240 / 380
    // = 1.26 s, so the floor is met well inside the run.
    EXPECT_GE(notes->lowest, -12.0f);  // the floor held
    EXPECT_LT(notes->lowest, -11.9f);  // and was reached
}

TEST_F(ParticleTest, RunsWhileOnStageAndCanRemoveItselfWhenDone) {
    RefPtr<ParticleSystem> p = system(10, 100, 0.2f, 0.1f);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // Six frames are the 0.1 s of the burst. The 30 after them last 0.5 s, longer than the 0.2 s
    // life, so the system has finished by then. `p` still holds a reference, so the parent can be
    // asked for after the removal.
    tick(1.0f / 60, 6);
    EXPECT_EQ(p->getParticleCount(), 10u);
    tick(1.0f / 60, 30);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    struct Case {
        ParticleSystem::PositionType type;
        float expectedShift;  // how far the drawn particle moves with the emitter
    } cases[] = {{ParticleSystem::PositionType::Free, 0},
                 {ParticleSystem::PositionType::Relative, 0},
                 {ParticleSystem::PositionType::Grouped, 100}};
    for (auto& c : cases) {
        RefPtr<ParticleSystem> p = system(1, 1000, 10);
        p->setPositionType(c.type);
        p->setStartSize(2);
        scene->addChild(p);
        p->setPosition({100, 100});
        // Bears the single particle while the emitter stands at (100, 100); the later move to
        // (200, 100) happens without an update, so a change in the vertices comes from drawing
        // alone.
        p->update(0.01f);
        NullRenderer& r = renderer;
        const AffineTransform toPx = Director::getInstance().pointsToPixels();
        p->draw(r, toPx.concat(p->nodeToWorldTransform()));
        const float before = r.lastVertices()[0].x;
        p->setPosition({200, 100});
        p->draw(r, toPx.concat(p->nodeToWorldTransform()));
        EXPECT_NEAR(r.lastVertices()[0].x - before, c.expectedShift, 1e-3) << static_cast<int>(c.type);
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, SpinTurnsParticlesClockwise) {
    RefPtr<ParticleSystem> p = system(1, 1000, 10);
    p->setStartSize(10);
    // Start and end spin are equal, so the angle is 90 degrees whatever the particle's age.
    p->setStartSpin(90);
    p->setEndSpin(90);
    p->setPositionType(ParticleSystem::PositionType::Grouped);
    p->update(0.001f);
    // With the identity transform the vertices come out in the emitter's own space: a size of 10
    // puts the corners at plus and minus 5, and the quarter turn takes (-5, -5) to (-5, 5).
    p->draw(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.lastVertices().size(), 4u);
    // A quarter turn clockwise takes the bottom-left corner to the top-left.
    EXPECT_NEAR(renderer.lastVertices()[0].x, -5, 1e-4);
    EXPECT_NEAR(renderer.lastVertices()[0].y, 5, 1e-4);
}

TEST_F(ParticleTest, DrawsEveryParticleInOneBatch) {
    RefPtr<ParticleSystem> p = system(250, 1000, 10);
    p->update(0.5f);
    ASSERT_EQ(p->getParticleCount(), 250u);
    const Particle* storage = p->particles();
    NullRenderer& r = renderer;
    p->draw(r, AffineTransform::identity());
    EXPECT_EQ(r.stats().drawCalls, 1);
    // Two triangles for each of the 250 quads.
    EXPECT_EQ(r.stats().triangles, 500);
    run(*p, 1.0f);
    EXPECT_EQ(p->particles(), storage);  // no reallocation while running
}

TEST_F(ParticleTest, SnowFallsFromTheTopAcrossTheWidth) {
    RefPtr<ParticleSnow> snow = ParticleSnow::create();
    ASSERT_TRUE(snow);
    const Size win = Director::getInstance().getWinSize();
    EXPECT_EQ(snow->getPosition(), Vec2(win.width / 2, win.height + 10));
    EXPECT_FLOAT_EQ(snow->getPosVar().x, win.width / 2);
    EXPECT_LT(snow->getGravity().y, 0);
    EXPECT_EQ(snow->getDuration(), kParticleDurationInfinity);
    EXPECT_GE(snow->getLife(), 20);
    EXPECT_EQ(snow->getStartColor(), (Color4F{1, 1, 1, 1}));
    scene->addChild(snow);
    snow->setRandomSeed(1);
    // 600 steps of 1/60 s make 10 s of snow.
    for (int i = 0; i < 600; ++i) snow->update(1.0f / 60);
    ASSERT_GT(snow->getParticleCount(), 50u);
    float minX = 1e9f, maxX = -1e9f;
    for (unsigned i = 0; i < snow->getParticleCount(); ++i) {
        const Particle& q = snow->particles()[i];
        EXPECT_LT(q.dir.y, 0);  // falling
        // `startPos` is where the emitter stood at birth and `pos` the offset from there, so the
        // sum is the place across the window. Flakes in both outer tenths show that the width is
        // covered.
        minX = std::min(minX, q.startPos.x + q.pos.x);
        maxX = std::max(maxX, q.startPos.x + q.pos.x);
    }
    EXPECT_LT(minX, win.width * 0.1f);
    EXPECT_GT(maxX, win.width * 0.9f);
}

}  // namespace
