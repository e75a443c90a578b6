/*
 * Sets up an endless particle stream of hearts drifting up from the middle of the bottom edge.
 * node builds the object and calls init, which passes kParticles on to initWithTotalParticles,
 * where the whole look is set; if the base class refuses the count, node returns null.
 */
#include "widgets/ParticleHearts.h"

#include "app/GameApp.h"
#include "engine/Director.h"

engine::RefPtr<ParticleHearts> ParticleHearts::node() {
    engine::RefPtr<ParticleHearts> p(new ParticleHearts());
    if (!p->init()) return nullptr;
    return p;
}

bool ParticleHearts::init() {
    return initWithTotalParticles(kParticles);
}

bool ParticleHearts::initWithTotalParticles(unsigned count) {
    if (!engine::ParticleSystem::initWithTotalParticles(count)) return false;
    const engine::Size win = engine::Director::getInstance().getWinSize();

    setDuration(engine::kParticleDurationInfinity);
    // A heart lives at most 2.6 + 0.2 = 2.8 s, so about 22 are alive at once, well under the limit
    // of 250.
    setEmissionRate(8);

    // A negative speed at -90 degrees sends the hearts up from the bottom edge.
    setGravity({0, 0});
    setSpeed(GameApp::convertToiPadFloat(-90));
    setSpeedVar(0);
    setRadialAccel(0);
    setRadialAccelVar(1);
    setTangentialAccel(0);
    setTangentialAccelVar(1);
    setAngle(-90);
    setAngleVar(5);

    setPosition(win.width / 2, 0);
    setPosVar({GameApp::convertToiPadFloat(30), 0});

    setLife(2.6f);
    setLifeVar(0.2f);
    setStartSize(GameApp::convertToiPadFloat(12));
    setStartSizeVar(0);
    setEndSize(engine::kParticleStartSizeEqualToEndSize);

    setStartColor({0.9f, 0.6f, 0.6f, 1.0f});
    setStartColorVar({0.2f, 0.2f, 0.2f, 0.0f});
    setEndColor({0.9f, 0.6f, 0.6f, 1.0f});
    setEndColorVar({0, 0, 0, 0});
    setBlendAdditive(false);
    return true;
}
