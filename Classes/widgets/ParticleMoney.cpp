/*
 * Sets up a single burst of notes and bounces each one on a floor below the emitter. node runs
 * init, which fills in the settings; after that updateParticle passes each particle through
 * applyFloor with the stored floor height.
 */
#include "widgets/ParticleMoney.h"

#include "app/GameApp.h"
#include "engine/Director.h"

engine::RefPtr<ParticleMoney> ParticleMoney::node() {
    engine::RefPtr<ParticleMoney> p(new ParticleMoney());
    if (!p->init()) return nullptr;
    return p;
}

bool ParticleMoney::init() {
    return initWithTotalParticles(kParticles);
}

bool ParticleMoney::initWithTotalParticles(unsigned count) {
    if (!engine::ParticleSystem::initWithTotalParticles(count)) return false;
    auto& director = engine::Director::getInstance();
    const engine::Size win = director.getWinSize();
    const float posVarX = GameApp::convertToiPadFloat(20);

    setDuration(0.1f);
    // Derived from the count so that all of them leave within the duration: 10 / 0.1 = 100 a
    // second.
    setEmissionRate(static_cast<float>(count) / getDuration());

    setGravity({0, -GameApp::convertToiPadFloat(380) * director.getContentScaleFactor()});
    setSpeed(GameApp::convertToiPadFloat(240));
    setSpeedVar(GameApp::convertToiPadFloat(20));
    setRadialAccel(0);
    setRadialAccelVar(0);
    setTangentialAccel(0);
    setTangentialAccelVar(GameApp::convertToiPadFloat(posVarX));
    setAngle(90);
    setAngleVar(10);

    setPosition(win.width / 2, win.height / 2);
    setPosVar({posVarX, 0});

    setLife(2.6f);
    setLifeVar(0);
    setStartSize(GameApp::convertToiPadFloat(15));
    setStartSizeVar(0);
    setEndSize(engine::kParticleStartSizeEqualToEndSize);

    setStartColor({1, 1, 1, 1});
    setStartColorVar({0, 0, 0, 0});
    setEndColor({1, 1, 1, 1});
    setEndColorVar({0, 0, 0, 0});
    setBlendAdditive(false);

    floorY_ = -GameApp::convertToiPadFloat(kFloorDepth);
    return true;
}

// With the floor at -12, a note at y -15 moving (40, -100) ends at y -12 moving (20, 45). One
// already rising at 1 or more keeps its upward speed.
void ParticleMoney::applyFloor(engine::Particle& p, float floorY) {
    if (p.pos.y >= floorY) return;
    p.pos.y = floorY;
    if (p.dir.y < 1) p.dir.y = -0.45f * p.dir.y;
    p.dir.x *= 0.5f;
}

void ParticleMoney::updateParticle(engine::Particle& p, float) {
    applyFloor(p, floorY_);
}
