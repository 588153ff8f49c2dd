/*
 * Simulates particles on the CPU: settings go in through the setters, initParticle turns them into
 * one particle's own values and rates of change, and update() emits, ages and moves the particles
 * each frame. The particle vector and its count must change together, with live particles packed
 * at the front. Every variance draws from one random source shared by all systems, so the order of
 * draws is part of a repeatable run. Updates are scheduled only between onEnter and onExit, and
 * the pool size must be set before anything can be emitted.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/particles/ParticleKeySets.h"
#include "engine/particles/Particles.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// The fixed seed gives the same sequence in each run. An extra draw in one system shifts the
// values that all systems get afterwards.
std::mt19937& randomSource() {
    static std::mt19937 source(5489u);
    return source;
}

constexpr float kPi = 3.14159265358979323846f;
float radians(float degrees) { return degrees * kPi / 180.0f; }

// NaN comes out as 0, because std::max keeps its first argument when the comparison fails.
float clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// Each channel takes its own draw, so hue varies and not just brightness. With alpha 1 and
// variance 0.1, about half the draws exceed 1 and are clamped to it.
Color4F variedColor(const Color4F& color, const Color4F& variance) {
    return Color4F(clamp01(color.r + variance.r * ParticleSystem::random11()),
                   clamp01(color.g + variance.g * ParticleSystem::random11()),
                   clamp01(color.b + variance.b * ParticleSystem::random11()),
                   clamp01(color.a + variance.a * ParticleSystem::random11()));
}

// What a script asked for, brought down to the cap with one log line.
float particleSetterCapped(const char* setter, float value, float cap) {
    // Only the upper side is limited: negative values and NaN fail the comparison and are returned
    // unchanged.
    if (!(value > cap))
        return value;
    log("ParticleSystem: %s(%g) asks for more than the cap of %g; %g is used", setter, value, cap, cap);
    return cap;
}

int particleTotalCapped(const char* caller, int total) {
    // Negative totals become 0. The cap of 100000 is exact as a float, and larger integers that
    // might round are cut to it anyway.
    return static_cast<int>(particleSetterCapped(caller, static_cast<float>(std::max(0, total)), kParticleMaxTotal));
}

} // namespace

void ParticleSystem::setRandomSeed(unsigned int seed) { randomSource().seed(seed); }

// The distribution is made anew for each call and carries nothing over, so the seed alone decides
// the sequence.
float ParticleSystem::random11() {
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return spread(randomSource());
}

ParticleSystem::ParticleSystem() = default;

// Gives back the reference taken by setTexture.
ParticleSystem::~ParticleSystem() {
    if (_texture)
        _texture->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(numberOfParticles)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// Sets the pool limit and puts blending, position type and emitter mode back to their defaults, so
// subclasses must call it before applying their own settings.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init())
        return false;
    // The pool grows as particles are emitted: a large total costs nothing up front.
    _totalParticles = particleTotalCapped("createWithTotalParticles", numberOfParticles);
    _particles.clear();
    _particleCount = 0;
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = static_cast<int>(PositionType::FREE);
    _emitterMode = static_cast<int>(Mode::GRAVITY);
    _isAutoRemoveOnFinish = false;
    return true;
}

// Shrinking drops particles from the end of the vector: going from 300 live to 100 removes indices
// 100 to 299. Growing only raises the limit.
void ParticleSystem::setTotalParticles(int total) {
    _totalParticles = particleTotalCapped("setTotalParticles", total);
    if (_particleCount > _totalParticles) {
        _particles.resize(static_cast<std::size_t>(_totalParticles));
        _particleCount = _totalParticles;
    }
}

void ParticleSystem::setEmissionRate(float rate) {
    _emissionRate = particleSetterCapped("setEmissionRate", rate, kParticleMaxRate);
}

void ParticleSystem::setLife(float life) { _life = particleSetterCapped("setLife", life, kParticleMaxLife); }

void ParticleSystem::setLifeVar(float lifeVar) {
    _lifeVar = particleSetterCapped("setLifeVar", lifeVar, kParticleMaxLife);
}

// Update runs only while the node is on stage; leaving unschedules it, and the particles stay
// frozen until the next onEnter.
void ParticleSystem::onEnter() {
    Node::onEnter();
    // After the actions of the same frame have moved the emitter.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// The slot is filled in place before the count rises. The equality test in isFull is enough
// because the count never passes the total; with a total of 0 nothing can be added.
bool ParticleSystem::addParticle() {
    if (isFull())
        return false;
    _particles.emplace_back();
    initParticle(_particles.back());
    ++_particleCount;
    return true;
}

// Draws all of a particle's values once, at birth, so later setter calls for speed, colour or size
// affect only new particles. Adding, removing or reordering draws changes what a seeded run
// produces.
void ParticleSystem::initParticle(Particle& particle) {
    particle.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    particle.pos.x = _sourcePosition.x + _posVar.x * random11();
    particle.pos.y = _sourcePosition.y + _posVar.y * random11();

    const Color4F start = variedColor(_startColor, _startColorVar);
    const Color4F end = variedColor(_endColor, _endColorVar);
    particle.color = start;
    // A life of 0 would divide by zero in the rates below, so 1 stands in. Such a particle is
    // removed by the next update before it is ever moved.
    const float life = particle.timeToLive > 0.0f ? particle.timeToLive : 1.0f;
    // Rates are per second: alpha from 1 to 0 over a life of 4 gives -0.25.
    particle.deltaColor =
        Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * random11());
    particle.size = startSize;
    // The marker is tested on the setting itself, before any variance. This branch also skips the
    // draw for the end size.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        particle.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
        particle.deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = _startSpin + _startSpinVar * random11();
    const float endSpin = _endSpin + _endSpinVar * random11();
    particle.rotation = startSpin;
    particle.deltaRotation = (endSpin - startSpin) / life;

    // Remembers where the emitter was at birth, in the space its position type uses. update() and
    // quadVertices() subtract the same kind of position, so these three choices must stay alike.
    if (_positionType == static_cast<int>(PositionType::RELATIVE))
        particle.startPos = _position;
    else if (_positionType == static_cast<int>(PositionType::GROUPED))
        particle.startPos = Vec2::ZERO;
    else
        particle.startPos = convertToWorldSpace(Vec2::ZERO);

    const float direction = radians(_angle + _angleVar * random11());
    if (isRadiusMode()) {
        const float startRadius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius + _endRadiusVar * random11();
        particle.radius = startRadius;
        // With the marker the radius stays constant, though the end radius was drawn all the same.
        // Otherwise 100 down to 0 over 4 seconds gives -25.
        particle.deltaRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.0f : (endRadius - startRadius) / life;
        particle.angle = direction;
        // Holds radians per second despite its name, to match angle, which is in radians too.
        particle.degreesPerSecond = radians(_rotatePerSecond + _rotatePerSecondVar * random11());
    } else {
        const float speed = _speed + _speedVar * random11();
        particle.dir = Vec2(std::cos(direction) * speed, std::sin(direction) * speed);
        particle.radialAccel = _radialAccel + _radialAccelVar * random11();
        particle.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
        // Negated because atan2 counts counterclockwise and rotation clockwise: a particle flying
        // straight up gets -90. It is set at birth only and does not follow later turns of the
        // path.
        if (_rotationIsDir)
            particle.rotation = -std::atan2(particle.dir.y, particle.dir.x) * 180.0f / kPi;
    }
}

void ParticleSystem::stepParticle(Particle& particle, float dt) {
    if (isRadiusMode()) {
        particle.angle += particle.degreesPerSecond * dt;
        particle.radius += particle.deltaRadius * dt;
        // The position is computed afresh from angle and radius, replacing the one drawn at birth.
        // Both signs are flipped, so angle 0 with radius 100 lies at (-100, 0).
        particle.pos.x = -std::cos(particle.angle) * particle.radius;
        particle.pos.y = -std::sin(particle.angle) * particle.radius;
    } else {
        // Radial acceleration points away from the emitter, tangential across it.
        Vec2 radial;
        const float length = std::sqrt(particle.pos.x * particle.pos.x + particle.pos.y * particle.pos.y);
        // A particle exactly at the origin has no outward direction; radial stays zero, and only
        // gravity acts on it in this step.
        if (length > 0.0f)
            radial = Vec2(particle.pos.x / length, particle.pos.y / length);
        // Turns the unit vector a quarter counterclockwise: at (10, 0) a tangential value of 80
        // gives (0, 80). It must be taken before the next line scales radial.
        const Vec2 tangential(-radial.y * particle.tangentialAccel, radial.x * particle.tangentialAccel);
        radial = Vec2(radial.x * particle.radialAccel, radial.y * particle.radialAccel);
        particle.dir.x += (radial.x + tangential.x + _gravity.x) * dt;
        particle.dir.y += (radial.y + tangential.y + _gravity.y) * dt;
        // Uses the velocity just updated: 180 upwards with gravity -90 and dt 0.1 becomes 171 and
        // moves the particle 17.1.
        particle.pos.x += particle.dir.x * dt;
        particle.pos.y += particle.dir.y * dt;
    }
    particle.color.r += particle.deltaColor.r * dt;
    particle.color.g += particle.deltaColor.g * dt;
    particle.color.b += particle.deltaColor.b * dt;
    particle.color.a += particle.deltaColor.a * dt;
    particle.size = std::max(0.0f, particle.size + particle.deltaSize * dt);
    particle.rotation += particle.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (_isActive && _emissionRate > 0.0f) {
        // Seconds per particle, not particles per second: an emission rate of 50 gives 0.02.
        const float rate = 1.0f / _emissionRate;
        // Time is not saved up while the pool is full, which would otherwise release a burst once
        // slots came free.
        if (_particleCount < _totalParticles)
            _emitCounter += dt;
        // The remainder carries over: with 0.05 on the counter and 0.02 per particle, two are
        // emitted and 0.01 is kept, so the rate holds at any frame length. New particles are aged
        // and moved in the loop below in this same update.
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed)
            stopSystem();
    }

    Vec2 current;
    if (_positionType == static_cast<int>(PositionType::RELATIVE))
        current = _position;
    else if (_positionType != static_cast<int>(PositionType::GROUPED))
        current = convertToWorldSpace(Vec2::ZERO);

    for (int i = 0; i < _particleCount;) {
        Particle& particle = _particles[static_cast<std::size_t>(i)];
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0.0f) {
            stepParticle(particle, dt);
            Vec2 drawn = particle.pos;
            if (_positionType != static_cast<int>(PositionType::GROUPED)) {
                // Cancels the emitter's own movement since birth: if it went from x = 100 to 130,
                // the particle is drawn 30 to the left of its stored position and so seems to stay
                // put.
                drawn.x -= current.x - particle.startPos.x;
                drawn.y -= current.y - particle.startPos.y;
            }
            updateQuadWithParticle(&particle, drawn);
            ++i;
            continue;
        }
        // Dead: the last live particle takes its slot.
        _particles[static_cast<std::size_t>(i)] = _particles.back();
        // The index is not advanced after a removal, since the slot now holds a particle not yet
        // stepped. Order in the vector is therefore not order of birth.
        _particles.pop_back();
        --_particleCount;
        // Tested when the last particle dies after emission has stopped. The return leaves at
        // once, so postStep does not run for a system taken off its parent.
        if (_particleCount == 0 && !_isActive && _isAutoRemoveOnFinish && _parent) {
            unscheduleUpdate();
            // Kept alive to the end of the frame: the parent may hold the last reference.
            retain();
            autorelease();
            _parent->removeChild(this, true);
            return;
        }
    }
    postStep();
}

void ParticleSystem::updateQuadWithParticle(Particle*, const Vec2&) {}

// Ends emission only: live particles carry on until their life is over. Clearing the counter keeps
// leftover time out of a later restart.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

// Particles are only marked as expired here; the next update removes them, so the count stays
// unchanged until then. Emission in that update comes before the removal, so a full pool emits
// nothing new until the one after.
void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0.0f;
    for (Particle& particle : _particles)
        particle.timeToLive = 0.0f;
}

bool ParticleSystem::isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }

// The non-additive choice depends on the texture held now, so set the texture first; setTexture
// does not revisit the blend function.
void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive)
        _blendFunc = BlendFunc::ADDITIVE;
    else if (_texture && !_texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    _opacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode) { _batchNode = batchNode; }

} // namespace engine
