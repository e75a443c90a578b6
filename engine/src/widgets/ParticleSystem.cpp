/*
 * Simulates particles on the CPU and draws them as one batch of squares. An update first emits new
 * particles, then moves the live ones and drops the dead, and last takes a finished system off its
 * parent if that was asked for. The live particles fill the first count_ places of particles_, and
 * emission, stepping and drawing all rely on that. Life, colour, size, spin and speed settings are
 * read at birth, so changing them affects only particles born later, while gravity is read in
 * every step.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

// ---- random ----

void ParticleRandom::seedWith(uint64_t seed) {
    state_ = 0;
    // The increment must be odd, or the generator in nextU32 would not run through all its 2^64
    // states.
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += seed ^ 0x9e3779b97f4a7c15ULL;
    nextU32();
}

uint32_t ParticleRandom::nextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state, 0 to 31. The mask makes the left shift
    // 0 when rot is 0, since shifting by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

namespace {
uint64_t& defaultSeed() {
    static uint64_t seed = 0x5eed5eedULL;
    return seed;
}
uint64_t nextSystemSeed() {
    // splitmix64 over a counter: every system gets its own stream, the same on every run.
    uint64_t z = (defaultSeed() += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr double kTimeEpsilon = 1e-6;
// Lets a sum of fractions that rounds to just under one, such as 0.99995, still count as a whole
// particle.
constexpr double kEmitEpsilon = 1e-4;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

// Affects only systems constructed afterwards, as each constructor draws its seed from this
// counter. The same seed and the same order of creation give the same random streams.
void ParticleSystem::setDefaultSeed(uint64_t seed) {
    defaultSeed() = seed;
}

// ---- set-up ----

ParticleSystem::ParticleSystem() : random_(nextSystemSeed()) {}
ParticleSystem::~ParticleSystem() = default;

RefPtr<ParticleSystem> ParticleSystem::create(unsigned totalParticles) {
    RefPtr<ParticleSystem> p(new ParticleSystem());
    if (!p->initWithTotalParticles(totalParticles)) return nullptr;
    return p;
}

bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (count == 0) {
        log("#PARTICLES: a particle system needs at least one particle");
        return false;
    }
    if (!Node::init()) return false;
    allocate(count);
    total_ = count;
    count_ = 0;
    active_ = true;
    elapsed_ = 0;
    owed_ = 0;
    return true;
}

// The arrays grow but do not shrink. Particle i owns vertices 4i to 4i + 3 and six indices that
// form two triangles: particle 2 gets 8, 9, 10 and 8, 10, 11. The indices stay valid when
// particles change places, because draw rewrites the vertices.
void ParticleSystem::allocate(unsigned count) {
    if (count <= particles_.size()) return;
    particles_.resize(count);
    vertices_.resize(static_cast<size_t>(count) * 4);
    indices_.resize(static_cast<size_t>(count) * 6);
    for (unsigned i = 0; i < count; ++i) {
        int v = static_cast<int>(i) * 4;
        int* q = &indices_[static_cast<size_t>(i) * 6];
        q[0] = v;
        q[1] = v + 1;
        q[2] = v + 2;
        q[3] = v;
        q[4] = v + 2;
        q[5] = v + 3;
    }
}

// Zero is raised to one. Lowering the total drops the live particles past it at once: with 100
// alive and a new total of 30, the first 30 remain.
void ParticleSystem::setTotalParticles(unsigned count) {
    if (count == 0) count = 1;
    allocate(count);
    total_ = count;
    count_ = std::min(count_, total_);
}

// Drops the live particles and starts emission again. The random stream carries on from where it
// was, so a second run differs from the first.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    owed_ = 0;
    count_ = 0;
}

// Ends emission only. Particles already alive go on moving in step until their time runs out,
// which is why finishIfDone also waits for count_ to reach zero.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    owed_ = 0;
}

// ---- simulation ----

void ParticleSystem::initParticle(Particle& p) {
    ParticleRandom& r = random_;
    // A large variance could give a negative life, so it is cut off at zero. Such a particle is
    // dropped by step in the same update.
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * r.minus1To1());
    p.life = p.timeToLive;

    p.pos.x = sourcePosition_.x + posVar_.x * r.minus1To1();
    p.pos.y = sourcePosition_.y + posVar_.y * r.minus1To1();

    // Braced initialisers are evaluated left to right, so the random draws come in a fixed order.
    // Adding or moving a draw changes every later value for a given seed.
    Color4F start{clamp01(startColor_.r + startColorVar_.r * r.minus1To1()),
                  clamp01(startColor_.g + startColorVar_.g * r.minus1To1()),
                  clamp01(startColor_.b + startColorVar_.b * r.minus1To1()),
                  clamp01(startColor_.a + startColorVar_.a * r.minus1To1())};
    Color4F end{clamp01(endColor_.r + endColorVar_.r * r.minus1To1()),
                clamp01(endColor_.g + endColorVar_.g * r.minus1To1()),
                clamp01(endColor_.b + endColorVar_.b * r.minus1To1()),
                clamp01(endColor_.a + endColorVar_.a * r.minus1To1())};
    p.color = start;
    // Turns a whole-life change into a rate per second: alpha going from 1 to 0 over 40 seconds
    // gives -0.025. A life of zero gives a rate of zero instead of a division by zero.
    const float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * r.minus1To1());
    p.size = startSize;
    if (endSize_ == kParticleStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * r.minus1To1());
        p.deltaSize = (endSize - startSize) * inv;
    }

    const float startSpin = startSpin_ + startSpinVar_ * r.minus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * r.minus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    // Records where the node was at birth, in world space for Free and in the parent's space for
    // Relative. drawOrigin converts it back, so p.pos can stay an offset from that point.
    if (positionType_ == PositionType::Free)
        p.startPos = convertToWorldSpace(Vec2());
    else if (positionType_ == PositionType::Relative)
        p.startPos = nodeToParentTransform().apply(Vec2());
    else
        p.startPos = Vec2();

    const float a = (angle_ + angleVar_ * r.minus1To1()) * kDegToRad;
    const float speed = speed_ + speedVar_ * r.minus1To1();
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = radialAccel_ + radialAccelVar_ * r.minus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * r.minus1To1();
}

void ParticleSystem::addParticle() {
    if (count_ >= total_) return;
    Particle& p = particles_[count_++];
    // The place may still hold a dead particle's values, so it is cleared before initParticle
    // fills it.
    p = Particle{};
    initParticle(p);
}

void ParticleSystem::emit(float dt) {
    if (!active_) return;
    if (emissionRate_ > 0) {
        // Emit for the part of the step that lies inside the duration, so a burst of
        // n particles over d seconds at n / d per second gives exactly n.
        double emitDt = dt;
        if (duration_ >= 0) emitDt = std::clamp(static_cast<double>(duration_) - elapsed_, 0.0, emitDt);
        // Fractions carry over between frames. At 10 a second and steps of 0.25, the first step
        // owes 2.5 and emits 2, the next owes 3.0 and emits 3. Nothing is added while the system
        // is full.
        if (count_ < total_) owed_ += emitDt * emissionRate_;
        while (count_ < total_ && owed_ >= 1.0 - kEmitEpsilon) {
            addParticle();
            owed_ -= 1.0;
        }
        // A full system keeps no backlog: after a long frame the places freed by dying
        // particles refill at the emission rate, not all at once.
        if (count_ >= total_) owed_ = std::min(owed_, 1.0);
        // The tolerance lets a particle out slightly early, which can leave a tiny negative debt.
        if (owed_ < 0) owed_ = 0;
    }
    elapsed_ += dt;
    // Checked after emitting, so the last frame still gives its share before emission stops. A
    // negative duration has no end.
    if (duration_ >= 0 && elapsed_ >= duration_ - kTimeEpsilon) stopSystem();
}

void ParticleSystem::step(float dt) {
    unsigned i = 0;
    while (i < count_) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Keep the live particles packed at the front.
            if (i != count_ - 1) p = particles_[count_ - 1];
            --count_;
            // The index stays put, because the particle just moved here from the end has not been
            // stepped in this frame yet.
            continue;
        }
        Vec2 radial;
        // At the exact origin there is no direction to normalise. Both vectors then stay zero and
        // gravity alone accelerates the particle.
        if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos / p.pos.length();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // The velocity changes first and the position then uses the new value, so swapping these
        // two lines would alter every path.
        p.dir += accel * dt;
        p.pos += p.dir * dt;

        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;

        updateParticle(p, dt);
        ++i;
    }
}

void ParticleSystem::update(float dt) {
    // A negative step would also give std::clamp in emit an upper bound below its lower one, which
    // is undefined.
    if (dt < 0) dt = 0;
    emit(dt);
    step(dt);
    // Must stay last: the removal may release the final reference, so no member may be touched
    // after it.
    finishIfDone();
}

void ParticleSystem::finishIfDone() {
    if (!active_ && count_ == 0 && autoRemoveOnFinish_ && getParent()) {
        RefPtr<Node> keep(this);  // removal may drop the last outside reference
        unscheduleUpdate();
        removeFromParent(true);
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// ---- look ----

void ParticleSystem::setTexture(RefPtr<Texture> texture) {
    texture_ = std::move(texture);
    u0_ = v0_ = 0;
    u1_ = v1_ = 1;
}

void ParticleSystem::setTexture(RefPtr<Texture> texture, const Rect& rectInPixels) {
    setTexture(std::move(texture));
    // The call above has already selected the whole picture, which remains in use when there is no
    // texture or it has no size. The parameter has been moved from, so the member is read here.
    if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return;
    const float w = static_cast<float>(texture_->getPixelsWide()),
                h = static_cast<float>(texture_->getPixelsHigh());
    // Pixels become fractions of the texture: a rectangle from x 128 to 192 in a texture 256 wide
    // gives 0.5 to 0.75.
    u0_ = rectInPixels.minX() / w;
    u1_ = rectInPixels.maxX() / w;
    v0_ = rectInPixels.minY() / h;
    v1_ = rectInPixels.maxY() / h;
}

void ParticleSystem::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Particles are square: a rotated sheet frame would show turned by 90 degrees, which a
    // round flake or sparkle does not mind; its rectangle is still the right one.
    Rect px = frame->getRectInPixels();
    if (frame->isRotated()) px = Rect(px.origin, Size(px.size.height, px.size.width));
    setTexture(frame->getTextureRef(), px);
}

// A cached sprite frame wins over a picture file of the same name. On failure the previous texture
// stays in place.
bool ParticleSystem::setTextureFile(const std::string& file) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    if (frames.hasSpriteFrame(file)) {
        setSpriteFrame(frames.spriteFrameByName(file));
        return true;
    }
    RefPtr<Texture> tex = TextureCache::getInstance().addImage(file);
    if (!tex) {
        logMissingResource("particle picture " + file);
        return false;
    }
    setTexture(tex);
    return true;
}

// ---- drawing ----

Vec2 ParticleSystem::drawOrigin(const Particle& p, const AffineTransform& worldToNode,
                                const AffineTransform& parentToNode) const {
    switch (positionType_) {
        case PositionType::Free:
            // Cancels the node's own movement since birth. If a plain, unscaled node moved from x
            // 100 to 130, the origin becomes -30 and the particle still shows around 100.
            return worldToNode.apply(p.startPos);
        case PositionType::Relative:
            return parentToNode.apply(p.startPos);
        case PositionType::Grouped:
            break;
    }
    return {};
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (count_ == 0) return;
    // Worked out once per draw, since it is the same for all particles; the other position types
    // do not need it.
    const AffineTransform worldToNode =
        positionType_ == PositionType::Free ? worldToNodeTransform() : AffineTransform::identity();
    const AffineTransform parentToNode =
        positionType_ == PositionType::Relative ? parentToNodeTransform() : AffineTransform::identity();
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;

    for (unsigned i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        const Vec2 c = drawOrigin(p, worldToNode, parentToNode) + p.pos;
        const float h = p.size * 0.5f;
        const Color4B col =
            Color4F{p.color.r * tr, p.color.g * tg, p.color.b * tb, p.color.a * opacity}.toBytes();
        Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
        // Unrotated particles skip the sine and cosine. Both branches write the corners in the
        // same order, which the texture coordinates and indices below depend on.
        if (p.rotation == 0) {
            const Vec2 corners[4] = {
                {c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
            for (int k = 0; k < 4; ++k) {
                Vec2 px = transform.apply(corners[k]);
                v[k].x = px.x;
                v[k].y = px.y;
            }
        } else {
            // Clockwise in a y-up space.
            const float rad = -p.rotation * kDegToRad;
            const float cs = std::cos(rad), sn = std::sin(rad);
            const float dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h};
            for (int k = 0; k < 4; ++k) {
                Vec2 q(c.x + dx[k] * cs - dy[k] * sn, c.y + dx[k] * sn + dy[k] * cs);
                Vec2 px = transform.apply(q);
                v[k].x = px.x;
                v[k].y = px.y;
            }
        }
        // Corners 0 and 1 lie on the low y edge and take v1_, the larger texture coordinate, so
        // the picture is flipped vertically against node space.
        v[0].u = u0_, v[0].v = v1_;
        v[1].u = u1_, v[1].v = v1_;
        v[2].u = u1_, v[2].v = v0_;
        v[3].u = u0_, v[3].v = v0_;
        for (int k = 0; k < 4; ++k) v[k].color = col;
    }
    const TextureId tex = texture_ ? texture_->textureId(renderer) : 0;
    renderer.drawTriangles(tex, vertices_.data(), static_cast<int>(count_) * 4, indices_.data(),
                           static_cast<int>(count_) * 6, additive_ ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace engine
