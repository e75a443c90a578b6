// The three effects: emitter parameters at the small and the large layout, the money burst's
// count and its floor bounce stepped frame by frame, and the endless hearts.
#include <cmath>

#include "ScreenFixture.h"
#include "widgets/ParticleHearts.h"
#include "widgets/ParticleMoney.h"
#include "widgets/ParticleShop.h"

using namespace screentest;

namespace {

// Holds the three emitters to figures written out here, then runs them to see the movement that
// those figures produce. Expected is filled by position, so the braced lists in the parameter
// tests depend on the order of its fields. The parameterised tests run at the small and the large
// layout, with k as the factor between the two. Fixed random seeds make the stepped runs
// repeatable, and the money test works out each note's next state itself and compares it with the
// engine's.
struct Expected {
    unsigned total;
    float duration, rate;
    engine::Vec2 gravity;
    float speed, speedVar, radial, radialVar, tangential, tangentialVar, angle, angleVar;
    engine::Vec2 position, posVar;
    float life, lifeVar, startSize, endSize;
    engine::Color4F startColor, startColorVar, endColor, endColorVar;
};

// Uses EXPECT throughout, so one run reports every figure that differs. Spin, the variance of the
// start size and additive blending are the same for all three effects and are therefore fixed
// here, not listed in Expected.
void expectParameters(const engine::ParticleSystem& p, const Expected& e) {
    EXPECT_EQ(p.getTotalParticles(), e.total);
    EXPECT_FLOAT_EQ(p.getDuration(), e.duration);
    EXPECT_FLOAT_EQ(p.getEmissionRate(), e.rate);
    EXPECT_FLOAT_EQ(p.getGravity().x, e.gravity.x);
    EXPECT_FLOAT_EQ(p.getGravity().y, e.gravity.y);
    EXPECT_FLOAT_EQ(p.getSpeed(), e.speed);
    EXPECT_FLOAT_EQ(p.getSpeedVar(), e.speedVar);
    EXPECT_FLOAT_EQ(p.getRadialAccel(), e.radial);
    EXPECT_FLOAT_EQ(p.getRadialAccelVar(), e.radialVar);
    EXPECT_FLOAT_EQ(p.getTangentialAccel(), e.tangential);
    EXPECT_FLOAT_EQ(p.getTangentialAccelVar(), e.tangentialVar);
    EXPECT_FLOAT_EQ(p.getAngle(), e.angle);
    EXPECT_FLOAT_EQ(p.getAngleVar(), e.angleVar);
    EXPECT_EQ(p.getPosition(), e.position);
    EXPECT_EQ(p.getPosVar(), e.posVar);
    EXPECT_FLOAT_EQ(p.getLife(), e.life);
    EXPECT_FLOAT_EQ(p.getLifeVar(), e.lifeVar);
    EXPECT_FLOAT_EQ(p.getStartSize(), e.startSize);
    EXPECT_FLOAT_EQ(p.getStartSizeVar(), 0);
    EXPECT_FLOAT_EQ(p.getEndSize(), e.endSize);
    EXPECT_EQ(p.getStartColor(), e.startColor);
    EXPECT_EQ(p.getStartColorVar(), e.startColorVar);
    EXPECT_EQ(p.getEndColor(), e.endColor);
    EXPECT_EQ(p.getEndColorVar(), e.endColorVar);
    EXPECT_FALSE(p.isBlendAdditive());
    EXPECT_FLOAT_EQ(p.getStartSpin(), 0);
    EXPECT_FLOAT_EQ(p.getEndSpin(), 0);
}

class ParticlesTest : public ScreenTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The small layout keeps the window of the base set-up. The sizes and the content scale are
    // read after the resize, since the expected values are worked out from them.
    void SetUp() override {
        ScreenTest::SetUp();
        if (GetParam()) useWindow(1024, 768);
        engine::Size win = engine::Director::getInstance().getWinSize();
        w = win.width;
        h = win.height;
        k = GetParam() ? 2.0f : 1.0f;
        scale = engine::Director::getInstance().getContentScaleFactor();
    }
    float w = 0, h = 0, k = 1, scale = 1;
};

}  // namespace

TEST_P(ParticlesTest, MoneyParameters) {
    auto p = ParticleMoney::node();
    ASSERT_TRUE(p);
    const engine::Color4F white{1, 1, 1, 1}, none{0, 0, 0, 0};
    // Ten notes in 0.1 s is the rate of 100. Lengths and speeds grow with k, but gravity also
    // takes the content scale, and the tangential variance takes k twice: 20 in the small layout,
    // 80 in the large.
    expectParameters(*p, {10,
                          0.1f,
                          100,
                          {0, -380 * k * scale},
                          240 * k,
                          20 * k,
                          0,
                          0,
                          0,
                          20 * k * k,
                          90,
                          10,
                          {w / 2, h / 2},
                          {20 * k, 0},
                          2.6f,
                          0,
                          15 * k,
                          -1,
                          white,
                          none,
                          white,
                          none});
}

TEST_P(ParticlesTest, ShopParameters) {
    auto p = ParticleShop::node();
    ASSERT_TRUE(p);
    const engine::Color4F pink{242 / 255.0f, 24 / 255.0f, 112 / 255.0f, 1}, none{0, 0, 0, 0};
    // Here k is in the lifetime, not in the speed: 310 points a second for 0.4 s carry a particle
    // 124 points, and for 0.8 s twice as far.
    expectParameters(*p, {10,  0.1f,           100,    {0, 0},   310, 40,     0,  0,    0,    0,    90,
                          360, {w / 2, h / 2}, {0, 0}, 0.4f * k, 0,   15 * k, -1, pink, none, pink, none});
}

TEST_P(ParticlesTest, HeartsParameters) {
    auto p = ParticleHearts::node();
    ASSERT_TRUE(p);
    const engine::Color4F rose{0.9f, 0.6f, 0.6f, 1}, var{0.2f, 0.2f, 0.2f, 0}, none{0, 0, 0, 0};
    // A speed of -90 at an angle of -90 degrees points upwards, as the two signs cancel. The
    // duration of -1 means no end, which the last test confirms after a minute.
    expectParameters(*p, {250, -1,         8,           {0, 0}, -90 * k, 0,      0,  1,    0,   1,    -90,
                          5,   {w / 2, 0}, {30 * k, 0}, 2.6f,   0.2f,    12 * k, -1, rose, var, rose, none});
}

TEST_P(ParticlesTest, BurstEmitsTenInItsFirstTenthThenNoMoreUntilReset) {
    for (auto p : {engine::RefPtr<engine::ParticleSystem>(ParticleMoney::node()),
                   engine::RefPtr<engine::ParticleSystem>(ParticleShop::node())}) {
        p->setRandomSeed(7);
        p->update(1.0f / 60);
        EXPECT_GT(p->getParticleCount(), 0u);
        for (int i = 0; i < 5; ++i) p->update(1.0f / 60);  // 0.1 s in all
        // All ten are still alive, as the shorter of the two lifetimes is 0.4 s.
        EXPECT_EQ(p->getParticleCount(), 10u);
        EXPECT_FALSE(p->isActive());
        // Twenty more frames lead to 0.43 s, just past the life of the shop's particles in the
        // small layout, so the count may fall but must not rise.
        for (int i = 0; i < 20; ++i) {
            unsigned was = p->getParticleCount();
            p->update(1.0f / 60);
            EXPECT_LE(p->getParticleCount(), was);  // none born after the burst
        }
        // Starts the burst over: six frames again make 0.1 s and ten particles.
        p->resetSystem();
        EXPECT_TRUE(p->isActive());
        for (int i = 0; i < 6; ++i) p->update(1.0f / 60);
        EXPECT_EQ(p->getParticleCount(), 10u);
    }
}

TEST(MoneyFloor, BounceArithmetic) {
    struct Case {
        engine::Vec2 pos, dir;
        engine::Vec2 pos2, dir2;
    };
    const float floor = -12;
    const Case cases[] = {
        {{3, -13}, {8, -100}, {3, -12}, {4, 45}},            // falling through: up at 45 %, half sideways
        {{3, -12.5f}, {-8, 0.5f}, {3, -12}, {-4, -0.225f}},  // barely rising counts as falling
        {{3, -20}, {8, 30}, {3, -12}, {4, 30}},              // already rising: kept, still slowed
        {{3, -12}, {8, -100}, {3, -12}, {8, -100}},          // on the floor, not below: untouched
        {{3, 40}, {8, -100}, {3, 40}, {8, -100}},            // in the air
    };
    for (const Case& c : cases) {
        engine::Particle p;
        p.pos = c.pos;
        p.dir = c.dir;
        ParticleMoney::applyFloor(p, floor);
        // Compared exactly, because a position is either left alone or set to the floor itself.
        // The directions are multiplied and get a tolerance.
        EXPECT_EQ(p.pos, c.pos2);
        EXPECT_FLOAT_EQ(p.dir.x, c.dir2.x);
        EXPECT_FLOAT_EQ(p.dir.y, c.dir2.y);
    }
}

// Every frame of a burst on the virtual clock, checked against the gravity step followed by the
// floor: the notes rise, fall, bounce ever lower on the floor and slide to a stop.
TEST_P(ParticlesTest, MoneyNotesBounceOnTheFloorFrameByFrame) {
    auto money = ParticleMoney::node();
    ASSERT_TRUE(money);
    money->setRandomSeed(42);
    scene->addChild(money);
    const float floor = -12 * k;
    const float dt = 1.0f / 60;
    const engine::Vec2 g = money->getGravity();
    std::vector<int> bounces(10, 0);
    // Starts far above any real speed, so that a note's first bounce passes the comparison below.
    std::vector<float> lastBounceSpeed(10, 1e9f);
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s, inside the notes' 2.6 s life
        const unsigned before = money->getParticleCount();
        // Copied because the tick changes the particles in place. Notes born during the tick have
        // no earlier state and are left out until the next frame.
        std::vector<engine::Particle> was(money->particles(), money->particles() + before);
        clock->advance(dt);
        engine::Director::getInstance().tick(dt);
        // As long as no note dies, index i means the same note before and after the tick; the
        // frame-by-frame comparison relies on it.
        ASSERT_GE(money->getParticleCount(), before);
        for (unsigned i = 0; i < before; ++i) {
            engine::Particle e = was[i];
            engine::Vec2 radial;
            // A note exactly at the origin has no direction outwards; the test avoids a division
            // by zero and leaves both accelerations at nothing.
            if (e.pos.x != 0 || e.pos.y != 0) radial = e.pos / e.pos.length();
            engine::Vec2 tangential(-radial.y, radial.x);
            // The speed is changed first and the position then moved with the new speed. The other
            // order would give different positions from the first frame on.
            e.dir += (radial * e.radialAccel + tangential * e.tangentialAccel + g) * dt;
            e.pos += e.dir * dt;
            // Strictly below: a note exactly on the floor is left alone, as in the arithmetic test
            // above.
            const bool hit = e.pos.y < floor;
            const float falling = e.dir.y;
            if (hit) {
                e.pos.y = floor;
                if (e.dir.y < 1) e.dir.y = -0.45f * e.dir.y;
                e.dir.x *= 0.5f;
            }
            const engine::Particle& got = money->particles()[i];
            // Each frame starts from the engine's own last state, so rounding differences do not
            // add up over the 150 frames.
            ASSERT_FLOAT_EQ(got.pos.x, e.pos.x) << "frame " << frame << " note " << i;
            ASSERT_FLOAT_EQ(got.pos.y, e.pos.y) << "frame " << frame << " note " << i;
            ASSERT_FLOAT_EQ(got.dir.x, e.dir.x) << "frame " << frame << " note " << i;
            ASSERT_FLOAT_EQ(got.dir.y, e.dir.y) << "frame " << frame << " note " << i;
            ASSERT_GE(got.pos.y, floor);
            // With a g.y of -380 the limit is -380 * 4 / 60, about -25. A note at rest gains only
            // about -6 each frame and is thrown back with about 3, which would otherwise count as
            // endless bounces.
            if (hit && falling < 4 * g.y * dt) {  // a real fall, not the settling on the floor
                // Each bounce leaves the floor slower than the one before.
                EXPECT_LT(got.dir.y, lastBounceSpeed[i]);
                lastBounceSpeed[i] = got.dir.y;
                ++bounces[i];
            }
        }
    }
    ASSERT_EQ(money->getParticleCount(), 10u);
    for (unsigned i = 0; i < 10; ++i) {
        EXPECT_GE(bounces[i], 2) << i;
        const engine::Particle& p = money->particles()[i];
        // Slid to a stop (born at up to 40 points a second sideways; the sideways push of the
        // tangential acceleration keeps a trace).
        EXPECT_LT(std::fabs(p.dir.x), 1.0f * k) << i;
        EXPECT_NEAR(p.pos.y, floor, 1.0f * k) << i;  // lying on the floor
    }
    // The last note is gone after its life, and nothing new is born.
    for (int frame = 0; frame < 12; ++frame) engine::Director::getInstance().tick(dt);
    // 162 frames make 2.7 s: 0.1 s of burst plus the 2.6 s that the last note lives.
    EXPECT_EQ(money->getParticleCount(), 0u);
}

TEST_P(ParticlesTest, HeartsKeepFlowingUpwards) {
    auto hearts = ParticleHearts::node();
    ASSERT_TRUE(hearts);
    hearts->setRandomSeed(3);
    scene->addChild(hearts);
    // Many lifetimes long, so the count has levelled off between births and deaths.
    runFor(60);
    EXPECT_TRUE(hearts->isActive());
    // 8 a second living 2.6 +- 0.2 s: about 21 alive at any time.
    EXPECT_GE(hearts->getParticleCount(), 17u);
    // Lives of 2.4 to 2.8 s at 8 a second give 19 to 22 hearts; the bounds leave a little more
    // than two on either side.
    EXPECT_LE(hearts->getParticleCount(), 25u);
    for (unsigned i = 0; i < hearts->getParticleCount(); ++i) {
        const engine::Particle& p = hearts->particles()[i];
        EXPECT_GT(p.dir.y, 0) << i;
        EXPECT_GE(p.pos.y, 0) << i;
        // A heart starts at most 30 from the middle and, at 5 degrees off the vertical, drifts 90
        // * sin(5) * 2.8, about 22 more. That makes 52 at k = 1 and leaves the rest for the small
        // accelerations.
        EXPECT_LE(std::fabs(p.pos.x), 55 * k) << i;  // a narrow column from the bottom edge
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ParticlesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Large" : "Small"; });
