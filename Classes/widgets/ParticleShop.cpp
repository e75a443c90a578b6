/*
 * Sets up a brief pink burst from the centre of the window, with no gravity or other pull, so the
 * sparks fly straight. node runs init and returns null if the base class cannot be set up.
 */
#include "widgets/ParticleShop.h"

#include "app/GameApp.h"
#include "engine/Director.h"

engine::RefPtr<ParticleShop> ParticleShop::node() {
    engine::RefPtr<ParticleShop> p(new ParticleShop());
    if (!p->init()) return nullptr;
    return p;
}

bool ParticleShop::init() {
    return initWithTotalParticles(kParticles);
}

bool ParticleShop::initWithTotalParticles(unsigned count) {
    if (!engine::ParticleSystem::initWithTotalParticles(count)) return false;
    const engine::Size win = engine::Director::getInstance().getWinSize();

    setDuration(0.1f);
    // 10 sparks / 0.1 s = 100 a second, so the whole count leaves within the burst.
    setEmissionRate(static_cast<float>(count) / getDuration());

    setGravity({0, 0});
    setSpeed(310);
    setSpeedVar(40);
    setRadialAccel(0);
    setRadialAccelVar(0);
    setTangentialAccel(0);
    setTangentialAccelVar(0);
    setAngle(90);
    // A spread of 360 either side covers the full circle, whatever the base angle.
    setAngleVar(360);

    setPosition(win.width / 2, win.height / 2);
    setPosVar({0, 0});

    setLife(GameApp::convertToiPadFloat(0.4f));
    setLifeVar(0);
    setStartSize(GameApp::convertToiPadFloat(15));
    setStartSizeVar(0);
    setEndSize(engine::kParticleStartSizeEqualToEndSize);

    const engine::Color4F pink{242 / 255.0f, 24 / 255.0f, 112 / 255.0f, 1.0f};
    setStartColor(pink);
    setStartColorVar({0, 0, 0, 0});
    setEndColor(pink);
    setEndColorVar({0, 0, 0, 0});
    setBlendAdditive(false);
    return true;
}
