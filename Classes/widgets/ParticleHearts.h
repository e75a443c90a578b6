#pragma once
// The stream of hearts rising from the bottom edge behind character creation: eight a second,
// for ever, at most 250 alive.
#include "engine/ParticleSystem.h"

class ParticleHearts : public engine::ParticleSystem {
  public:
    static constexpr unsigned kParticles = 250;

    static engine::RefPtr<ParticleHearts> node();
    bool init() override;
    bool initWithTotalParticles(unsigned count) override;
};
