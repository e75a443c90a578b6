#pragma once
// Quad particle system, gravity mode.
//
// Each particle's properties are drawn when it is emitted: a property given as base +- variance
// takes base + variance * u with u uniform in [-1, 1]; sizes and life never go below 0, colours
// stay in [0, 1]; an end size of kParticleStartSizeEqualToEndSize (-1) means "same as start".
// Every step: emission at the emission rate while active (capped at the total count), stop after
// the duration (kParticleDurationInfinity = never), ageing and removal, then gravity-mode motion:
//   dir += (radial + tangential + gravity) * dt;  pos += dir * dt
// followed by colour, size and spin changes and the per-particle hook updateParticle(), which a
// game effect overrides to change how its particles move (e.g. bouncing on a floor).
//
// Randomness comes from the system's own seeded generator, so a seed gives the same effect
// every run. Memory for the particles and their quads is allocated when the total count is set,
// never per frame; all particles draw as one batch of quads.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Texture;
class SpriteFrame;

inline constexpr float kParticleDurationInfinity = -1.0f;
inline constexpr float kParticleStartSizeEqualToEndSize = -1.0f;

struct Particle {
    Vec2 pos;       // relative to where it was born (the emitter's origin at that moment)
    Vec2 startPos;  // the emitter's origin at birth: world space (Free) or parent space (Relative)
    Color4F color;
    Color4F deltaColor;  // per second
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;  // degrees, clockwise
    float deltaRotation = 0;
    float timeToLive = 0;  // seconds left
    float life = 0;        // seconds at birth
    // gravity mode
    Vec2 dir;  // velocity, points per second
    float radialAccel = 0;
    float tangentialAccel = 0;
};

// Small, fast and seedable (PCG32).
class ParticleRandom {
  public:
    explicit ParticleRandom(uint64_t seed = 0x853c49e6748fea9bULL) { seedWith(seed); }
    void seedWith(uint64_t seed);
    uint32_t nextU32();
    float next01() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float minus1To1() { return next01() * 2.0f - 1.0f; }                                  // [-1, 1)

  private:
    uint64_t state_ = 0, inc_ = 0;
};

class ParticleSystem : public Node {
  public:
    enum class PositionType {
        Free,      // particles stay where they were born in the world
        Relative,  // particles stay where they were born in the parent (they follow the parent)
        Grouped,   // particles move with the emitter
    };

    ParticleSystem();
    ~ParticleSystem() override;

    static RefPtr<ParticleSystem> create(unsigned totalParticles);
    // Allocates room for `count` particles and sets neutral parameters; false for count 0.
    virtual bool initWithTotalParticles(unsigned count);

    // --- life cycle ---
    void resetSystem();  // clears the particles and starts emitting again
    void stopSystem();   // stops emitting; live particles run out their lives
    bool isActive() const { return active_; }
    bool isFull() const { return count_ >= total_; }
    unsigned getParticleCount() const { return count_; }
    unsigned getTotalParticles() const { return total_; }
    // Reallocates when the count grows past the room allocated (not a per-frame operation).
    void setTotalParticles(unsigned count);
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    float getElapsed() const { return static_cast<float>(elapsed_); }

    // --- emitter ---
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    // Where particles are born, in the node's own space, and its variance.
    void setSourcePosition(Vec2 p) { sourcePosition_ = p; }
    Vec2 getSourcePosition() const { return sourcePosition_; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }

    // --- gravity mode ---
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setAngle(float degrees) { angle_ = degrees; }  // 0 = right, 90 = up
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }

    // --- particle appearance ---
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    float getLifeVar() const { return lifeVar_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setStartColor(Color4F c) { startColor_ = c; }
    Color4F getStartColor() const { return startColor_; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    Color4F getStartColorVar() const { return startColorVar_; }
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F getEndColor() const { return endColor_; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    Color4F getEndColorVar() const { return endColorVar_; }

    // --- look ---
    // The picture of every particle: a whole texture, a texture file (through the texture
    // cache), or a sprite frame (through the sprite-frame cache, then as a file). Without one
    // particles draw as solid squares.
    void setTexture(RefPtr<Texture> texture);
    void setTexture(RefPtr<Texture> texture, const Rect& rectInPixels);
    bool setTextureFile(const std::string& file);
    void setSpriteFrame(SpriteFrame* frame);
    Texture* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }

    // --- randomness ---
    void setRandomSeed(uint64_t seed) { random_.seedWith(seed); }
    // Systems created afterwards start from seeds derived from this (tests, replays).
    static void setDefaultSeed(uint64_t seed);

    // Live particles, 0 .. getParticleCount() - 1 (order changes as particles die).
    const Particle* particles() const { return particles_.data(); }

    // --- node ---
    void onEnter() override;
    void onExit() override;
    // One step of the simulation; the scheduler calls it every frame while the node runs.
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    // Called for every live particle on every step, after the standard motion. `p.pos` is
    // relative to the particle's birth place; change pos / dir to change the motion.
    virtual void updateParticle(Particle& p, float dt) {
        (void)p;
        (void)dt;
    }
    // Fills in a newly born particle (override to add to the standard properties).
    virtual void initParticle(Particle& p);

  private:
    void addParticle();
    void emit(float dt);
    void step(float dt);
    void allocate(unsigned count);
    Vec2 drawOrigin(const Particle& p, const AffineTransform& worldToNode,
                    const AffineTransform& parentToNode) const;
    void finishIfDone();

    // emitter state
    bool active_ = true;
    double elapsed_ = 0;
    double owed_ = 0;  // particles due but not yet emitted
    bool autoRemoveOnFinish_ = false;

    float duration_ = kParticleDurationInfinity;
    float emissionRate_ = 0;
    PositionType positionType_ = PositionType::Free;
    Vec2 sourcePosition_, posVar_;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0, angle_ = 0, angleVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float startSize_ = 1, startSizeVar_ = 0, endSize_ = kParticleStartSizeEqualToEndSize, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0}, endColor_{1, 1, 1, 1},
        endColorVar_{0, 0, 0, 0};

    // look
    RefPtr<Texture> texture_;
    float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1;  // texture coordinates of the picture
    bool additive_ = false;

    ParticleRandom random_;
    unsigned total_ = 0;
    unsigned count_ = 0;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
