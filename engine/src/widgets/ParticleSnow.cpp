/*
 * Configures a particle system as an endless snowfall: flakes start just above the window, drift
 * down slowly and fade out.
 */
#include "engine/ParticleSnow.h"

#include "engine/Director.h"

namespace engine {

RefPtr<ParticleSnow> ParticleSnow::create(unsigned totalParticles) {
    RefPtr<ParticleSnow> snow(new ParticleSnow());
    if (!snow->initWithTotalParticles(totalParticles)) return nullptr;
    return snow;
}

bool ParticleSnow::initWithTotalParticles(unsigned count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    const Size win = Director::getInstance().getWinSize();

    setDuration(kParticleDurationInfinity);
    setPositionType(PositionType::Free);
    // The centre plus or minus half the width covers the whole top edge: in a window 480 wide, x
    // runs from 0 to 480.
    setPosition(Vec2(win.width / 2, win.height + 10));
    setPosVar(Vec2(win.width / 2, 0));

    setGravity(Vec2(0, -1));
    setSpeed(5);
    setSpeedVar(1);
    setAngle(-90);
    setAngleVar(5);
    setRadialAccel(0);
    setRadialAccelVar(1);
    setTangentialAccel(0);
    setTangentialAccelVar(1);

    setLife(45);
    setLifeVar(15);
    setStartSize(10);
    setStartSizeVar(5);
    setEndSize(kParticleStartSizeEqualToEndSize);
    setStartSpin(0);
    setEndSpin(0);
    setStartColor({1, 1, 1, 1});
    setStartColorVar({0, 0, 0, 0});
    setEndColor({1, 1, 1, 0});
    setEndColorVar({0, 0, 0, 0});

    // Ten a second over a mean life of 45 seconds fills about 450 places; a smaller total caps the
    // snowfall.
    setEmissionRate(10);
    setBlendAdditive(false);
    return true;
}

}  // namespace engine
