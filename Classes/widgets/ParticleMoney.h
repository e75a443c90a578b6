#pragma once
// The burst of dollar notes when cash is picked up on the street: ten notes thrown up in 0.1 s
// that fall, bounce ever lower on a floor 12 design points below the note and slide to a stop.
// The street gives it the note picture, relative positioning and the note's position, and stops
// it until the first pick-up; each pick-up restarts it with resetSystem().
#include "engine/ParticleSystem.h"

class ParticleMoney : public engine::ParticleSystem {
  public:
    static constexpr unsigned kParticles = 10;
    // The floor, in design points below the emitter (converted on the large layout).
    static constexpr float kFloorDepth = 12.0f;

    static engine::RefPtr<ParticleMoney> node();
    bool init() override;
    bool initWithTotalParticles(unsigned count) override;

    // The floor bounce applied to one particle after its gravity-mode position step: below the
    // floor it is put back on it, a falling note bounces up at 45 % of its speed, and every
    // touch halves its sideways speed. Public so its arithmetic can be checked on its own.
    static void applyFloor(engine::Particle& p, float floorY);

  protected:
    void updateParticle(engine::Particle& p, float dt) override;

  private:
    float floorY_ = -kFloorDepth;
};
