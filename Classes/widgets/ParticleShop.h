#pragma once
// The short pink sparkle of the shop window: ten sparks thrown out in every direction in 0.1 s,
// gone after 0.4 s (0.8 s on the large layout). Start it with resetSystem().
#include "engine/ParticleSystem.h"

class ParticleShop : public engine::ParticleSystem {
  public:
    static constexpr unsigned kParticles = 10;

    static engine::RefPtr<ParticleShop> node();
    bool init() override;
    bool initWithTotalParticles(unsigned count) override;
};
