#pragma once
// The standard snow: white flakes born along a line as wide as the window at the emitter, drifting
// slowly down for a long time and fading out. Place it at the top centre of the screen
// (it starts at (winW / 2, winH + 10)); give it a flake picture with setTextureFile().
#include "engine/ParticleSystem.h"

namespace engine {

class ParticleSnow : public ParticleSystem {
  public:
    static constexpr unsigned kDefaultParticles = 700;

    static RefPtr<ParticleSnow> create(unsigned totalParticles = kDefaultParticles);
    bool initWithTotalParticles(unsigned count) override;
};

}  // namespace engine
