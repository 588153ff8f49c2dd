/*
 * Runs the particle simulation and builds systems from effect files. Starting a system schedules
 * update, which calls step: the living particles are aged and moved, the dead go back to the pool,
 * and new ones are emitted while the state is RUNNING. What a particle does comes from _effect,
 * which setEffect fills along with the blend function, quota and texture. The scripted-effect
 * system adds file loading, elapsed time, forced emission and stepping, and lists of retained
 * helper objects on top of the same step and pool.
 */
#include "engine/extension/ParticleSystem3D.h"

#include <algorithm>

#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

// The pool keeps ownership of what it returns. A reused particle is reset to the defaults first,
// since it still carries the values of its last life.
Particle3D* ParticlePool::create() {
    Particle3D* particle;
    if (_free.empty()) {
        particle = new Particle3D();
    } else {
        particle = _free.back();
        _free.pop_back();
        *particle = Particle3D();
    }
    _active.push_back(particle);
    return particle;
}

// A stable partition keeps the living in the order they were made. It also leaves the dead as
// valid pointers behind them, which std::remove_if would not promise, and those are needed for
// reuse.
void ParticlePool::removeDead() {
    auto alive =
        std::stable_partition(_active.begin(), _active.end(), [](const Particle3D* p) { return p->timeToLive > 0; });
    // The dead must be copied to _free before the erase, or their pointers would be lost.
    _free.insert(_free.end(), alive, _active.end());
    _active.erase(alive, _active.end());
}

// The memory is kept for later particles and is freed only with the pool.
void ParticlePool::removeAll() {
    _free.insert(_free.end(), _active.begin(), _active.end());
    _active.clear();
}

// A particle sits in exactly one of the two lists, so each is deleted once.
ParticlePool::~ParticlePool() {
    for (Particle3D* p : _active)
        delete p;
    for (Particle3D* p : _free)
        delete p;
}

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent.
ParticleSystem3D* ParticleSystem3D::create() {
    auto* system = new ParticleSystem3D();
    system->init();
    system->autorelease();
    return system;
}

ParticleSystem3D::ParticleSystem3D() = default;

ParticleSystem3D::~ParticleSystem3D() {
    removeAllAffector();
    if (_texture)
        _texture->release();
    if (_emitter)
        _emitter->release();
    if (_render)
        _render->release();
}

// Starting from a pause, or while old particles are still dying out, keeps the living ones but
// drops the fraction of a particle that was owed.
void ParticleSystem3D::startParticleSystem() {
    if (_state == State::RUNNING)
        return;
    _state = State::RUNNING;
    _emissionDebt = 0;
    scheduleUpdate();
}

void ParticleSystem3D::stopParticleSystem() {
    // The living particles age out; update unschedules once none is left.
    _state = State::STOP;
}

// Only a running system can be paused; one that is dying out carries on.
void ParticleSystem3D::pauseParticleSystem() {
    if (_state == State::RUNNING)
        _state = State::PAUSE;
}

// Unlike a new start, this keeps _emissionDebt, so emission goes on from where it was.
void ParticleSystem3D::resumeParticleSystem() {
    if (_state == State::PAUSE)
        _state = State::RUNNING;
}

int ParticleSystem3D::getAliveParticleCount() const {
    return static_cast<int>(_particlePool.getActiveDataList().size());
}

void ParticleSystem3D::setEmitter(Particle3DEmitter* emitter) { assignRetained(_emitter, emitter); }

void ParticleSystem3D::setRender(Particle3DRender* render) { assignRetained(_render, render); }

// Null and repeated affectors are ignored, so each entry holds one reference, given back on
// removal or in the destructor.
void ParticleSystem3D::addAffector(Particle3DAffector* affector) {
    if (affector && std::find(_affectors.begin(), _affectors.end(), affector) == _affectors.end()) {
        affector->retain();
        _affectors.push_back(affector);
    }
}

void ParticleSystem3D::removeAffector(int index) {
    // An index out of range removes nothing.
    if (index < 0 || index >= static_cast<int>(_affectors.size()))
        return;
    _affectors[static_cast<size_t>(index)]->release();
    _affectors.erase(_affectors.begin() + index);
}

void ParticleSystem3D::removeAllAffector() {
    for (auto* affector : _affectors)
        affector->release();
    _affectors.clear();
}

// Overwrites a quota or blend function set earlier by hand, but an effect without a texture leaves
// the current one. Living particles take the new force, sizes and colours at their next step and
// keep their velocity and life. A relative texture path is appended directly to folder, which must
// therefore end in a slash.
void ParticleSystem3D::setEffect(const Particle3DEffect& effect, const std::string& folder) {
    _effect = effect;
    _blendFunc = effect.blend;
    _particleQuota = effect.quota;
    if (!effect.texture.empty()) {
        const bool absolute = effect.texture[0] == '/';
        setTexture(
            Director::getInstance()->getTextureCache()->addImage(absolute ? effect.texture : folder + effect.texture));
    }
}

void ParticleSystem3D::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void ParticleSystem3D::ageAndMove(Particle3D& particle, float delta) const {
    particle.timeToLive -= delta;
    // Constant acceleration: exact for any step length.
    particle.position += particle.velocity * delta + _effect.force * (0.5f * delta * delta);
    // This has to follow the move, whose formula needs the velocity from the start of the step.
    // With velocity 10, force -10 and a step of 1, the particle moves 10 - 5 = 5 and ends at rest.
    particle.velocity += _effect.force * delta;
    // Runs from 0 at birth to 1 at death: a life of 2 with 0.5 left gives 0.75. The clamp catches
    // the last step, which can take timeToLive below zero, and a zero life counts as fully aged
    // instead of dividing by zero.
    const float age =
        particle.life > 0 ? std::min(1.0f, std::max(0.0f, 1.0f - particle.timeToLive / particle.life)) : 1;
    particle.size = _effect.size.min + (_effect.size.max - _effect.size.min) * age;
    const Color4F& a = _effect.colorFrom;
    const Color4F& b = _effect.colorTo;
    particle.color =
        Color4F(a.r + (b.r - a.r) * age, a.g + (b.g - a.g) * age, a.b + (b.b - a.b) * age, a.a + (b.a - a.a) * age);
}

// Makes one particle without looking at the state or the quota, so callers check those first.
void ParticleSystem3D::emitOne() {
    // The standard distribution needs low not above high, so equal ends return at once and use up
    // no random number. The generator has a fixed seed, so systems given the same effect and steps
    // repeat the same particles.
    auto uniform = [this](float low, float high) {
        return low >= high ? low : std::uniform_real_distribution<float>(low, high)(_random);
    };
    Particle3D* particle = _particlePool.create();
    particle->life = uniform(_effect.life.min, _effect.life.max);
    particle->timeToLive = particle->life;
    Vec3 direction = _effect.direction;
    // With unit length here, the speed drawn below is the length of the velocity.
    direction.normalize();
    if (_effect.spread > 0) {
        // A direction within the spread cone, turned from the emitter's.
        const float cone = static_cast<float>(_effect.spread * M_PI / 180.0);
        // Drawing the cosine rather than the angle spreads directions evenly over the cone's cap
        // instead of crowding them at its middle. For a spread of 60 the cosine lies between 0.5
        // and 1, and 0.75 tilts by about 41 degrees.
        const float tilt = std::acos(uniform(std::cos(cone), 1.0f));
        const float spin = uniform(0.0f, static_cast<float>(2 * M_PI));
        Vec3 side;
        // The helper axis must not be parallel to the direction, or the cross product vanishes.
        // The default upward direction has y = 1, so it takes the x axis.
        Vec3::cross(direction, std::fabs(direction.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), &side);
        side.normalize();
        Vec3 other;
        // Both inputs are perpendicular unit vectors, so this one has unit length without
        // normalizing.
        Vec3::cross(direction, side, &other);
        direction = direction * std::cos(tilt) + (side * std::cos(spin) + other * std::sin(spin)) * std::sin(tilt);
    }
    Vec3 position(uniform(-_effect.box.x, _effect.box.x), uniform(-_effect.box.y, _effect.box.y),
                  uniform(-_effect.box.z, _effect.box.z));
    Vec3 velocity = direction * uniform(_effect.speed.min, _effect.speed.max);
    // Placed in the world at birth, a particle stays behind when the node moves later. The
    // velocity is turned and scaled but not translated. The force is applied unchanged in either
    // space.
    if (!_keepLocal) {
        const Mat4& world = getNodeToWorldTransform();
        world.transformPoint(&position);
        world.transformVector(&velocity);
    }
    particle->position = position;
    particle->velocity = velocity;
    // step emits after ageing, so a new particle is drawn once before ageAndMove sets these;
    // without them its size would be zero.
    particle->size = _effect.size.min;
    particle->color = _effect.colorFrom;
}

// Ageing and removal come before emission, so places freed in this step can be filled in it, and
// new particles first move in the next one.
void ParticleSystem3D::step(float delta) {
    if (delta <= 0)
        return;
    for (Particle3D* particle : _particlePool.getActiveDataList())
        ageAndMove(*particle, delta);
    _particlePool.removeDead();
    if (_state != State::RUNNING || !_enabled)
        return;
    // Fractions carry over between steps: a rate of 20 and a step of 0.12 give 2.4, so two
    // particles are made now and 0.4 is owed.
    _emissionDebt += _effect.rate * delta;
    while (_emissionDebt >= 1) {
        _emissionDebt -= 1;
        // Counted anew each time round, since emitOne makes the list longer.
        const size_t alive = _particlePool.getActiveDataList().size();
        if (alive >= _particleQuota || alive >= kMaxAlive)
            continue; // over the quota: the emission is lost, not owed
        emitOne();
    }
}

// A paused system stays scheduled and just returns here, so resuming needs only the state change.
// The check for an empty pool follows the step, so the update that removes the last particle also
// unschedules.
void ParticleSystem3D::update(float delta) {
    if (_state == State::PAUSE)
        return;
    step(delta);
    if (_state == State::STOP && _particlePool.getActiveDataList().empty())
        unscheduleUpdate();
}

// ---- the scripted-effect system ------------------------------------------------

PUParticleSystem3D* PUParticleSystem3D::create() {
    auto* system = new PUParticleSystem3D();
    system->init();
    system->autorelease();
    return system;
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath) { return create(filePath, ""); }

// Logs the reason and returns null when the file is missing, too large or refused. The system it
// returns is autoreleased and not yet started.
PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath, const std::string& materialPath) {
    auto* files = FileUtils::getInstance();
    const std::string full = filePath.empty() ? std::string() : files->fullPathForFilename(filePath);
    if (full.empty() || !files->isFileExist(full)) {
        log("PUParticleSystem3D: cannot read '%s': no such file", filePath.c_str());
        return nullptr;
    }
    // Checked before loading, so an oversized file is never read into memory.
    if (files->getFileSize(full) > static_cast<long>(kParticle3DFileMaxBytes)) {
        log("PUParticleSystem3D: cannot read '%s': larger than 1 MiB", filePath.c_str());
        return nullptr;
    }
    const std::string text = files->getStringFromFile(full);
    Particle3DEffect effect;
    std::string error;
    if (!readParticle3DEffect(text.data(), text.size(), effect, error)) {
        log("PUParticleSystem3D: cannot read '%s': %s", filePath.c_str(), error.c_str());
        return nullptr;
    }
    // The second file, when given, is the texture the particles show.
    if (!materialPath.empty())
        effect.texture = files->fullPathForFilename(materialPath);
    PUParticleSystem3D* system = create();
    // The folder keeps its slash: "/fx/smoke.json" gives "/fx/". Without a slash, npos + 1 wraps
    // to 0 and the folder is empty.
    system->setEffect(effect, full.substr(0, full.find_last_of('/') + 1));
    system->setMaterialName(materialPath);
    return system;
}

template <class T>
void PUParticleSystem3D::clearList(std::vector<T*>& list) {
    for (T* item : list)
        item->release();
    list.clear();
}

PUParticleSystem3D::~PUParticleSystem3D() {
    clearList(_behaviourTemplates);
    clearList(_emitters);
    clearList(_listeners);
    clearList(_observers);
}

// Takes one reference per distinct item, which clearList or removeListener gives back.
template <class T>
static void particleAddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) {
        item->retain();
        list.push_back(item);
    }
}

void PUParticleSystem3D::startParticleSystem() {
    // Must be tested before the base call, which sets the state to RUNNING. A start from a pause
    // also resets the time.
    if (_state != State::RUNNING)
        _timeElapsedSinceStart = 0;
    ParticleSystem3D::startParticleSystem();
}

void PUParticleSystem3D::stopParticleSystem() { ParticleSystem3D::stopParticleSystem(); }

void PUParticleSystem3D::update(float delta) {
    if (_state == State::RUNNING)
        _timeElapsedSinceStart += delta;
    ParticleSystem3D::update(delta);
}

void PUParticleSystem3D::addBehaviourTemplate(PUBehaviour* behaviour) {
    particleAddOnce(_behaviourTemplates, behaviour);
}
void PUParticleSystem3D::removeAllBehaviourTemplate() { clearList(_behaviourTemplates); }
void PUParticleSystem3D::addEmitter(PUEmitter* emitter) { particleAddOnce(_emitters, emitter); }
void PUParticleSystem3D::removeAllEmitter() { clearList(_emitters); }
void PUParticleSystem3D::addListener(PUListener* listener) { particleAddOnce(_listeners, listener); }
void PUParticleSystem3D::removeAllListener() { clearList(_listeners); }
void PUParticleSystem3D::addObserver(PUObserver* observer) { particleAddOnce(_observers, observer); }
void PUParticleSystem3D::removerAllObserver() { clearList(_observers); }

void PUParticleSystem3D::removeListener(PUListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) {
        (*it)->release();
        _listeners.erase(it);
    }
}

void PUParticleSystem3D::forceEmission(PUEmitter* emitter, unsigned requested) {
    // Only the system's own emitters may be forced; the quota still holds.
    if (!emitter || std::find(_emitters.begin(), _emitters.end(), emitter) == _emitters.end())
        return;
    // Works in any state, even when emission is disabled, and leaves _emissionDebt alone. With a
    // quota of 500 and 498 alive, a request for 10 makes 2.
    for (unsigned i = 0;
         i < requested && _particlePool.getActiveDataList().size() < std::min<size_t>(_particleQuota, kMaxAlive); ++i)
        emitOne();
}

// Goes straight to step, past the pause check in update, so even a paused system ages its
// particles. It never unschedules.
void PUParticleSystem3D::forceUpdate(float delta) {
    if (_state == State::RUNNING)
        _timeElapsedSinceStart += delta;
    step(delta);
}

void PUParticleSystem3D::clearAllParticles() { _particlePool.removeAll(); }

void PUParticleSystem3D::makeParticleLocal(PUParticle3D*) {}

Vec3 PUParticleSystem3D::getDerivedPosition() {
    Vec3 position;
    getNodeToWorldTransform().getTranslation(&position);
    return position;
}

Vec3 PUParticleSystem3D::getDerivedScale() {
    Vec3 scale;
    getNodeToWorldTransform().getScale(&scale);
    return scale;
}

// Stores the world rotation of this moment for rotationOffset. Call it again after the node or a
// parent turns, as nothing here refreshes it.
void PUParticleSystem3D::calulateRotationOffset() {
    Quaternion rotation;
    getNodeToWorldTransform().getRotation(&rotation);
    Mat4::createRotation(rotation, &_rotationOffset);
}

void PUParticleSystem3D::rotationOffset(Vec3& pos) { _rotationOffset.transformVector(&pos); }

PUParticleSystem3D* PUParticleSystem3D::clone() {
    PUParticleSystem3D* copy = PUParticleSystem3D::create();
    copyAttributesTo(copy);
    return copy;
}

// The target is set to stopped, and its own particles are left alone. Helper lists, affectors,
// emitter and renderer are not copied. The quota and blend function are copied beside _effect
// because setters may have changed them since setEffect.
void PUParticleSystem3D::copyAttributesTo(PUParticleSystem3D* system) {
    if (!system || system == this)
        return;
    system->setName(getName());
    system->_state = State::STOP;
    system->_blendFunc = _blendFunc;
    system->_particleQuota = _particleQuota;
    system->_enabled = _enabled;
    system->_keepLocal = _keepLocal;
    system->_materialName = _materialName;
    system->_defaultWidth = _defaultWidth;
    system->_defaultHeight = _defaultHeight;
    system->_defaultDepth = _defaultDepth;
    system->_emittedEmitterQuota = _emittedEmitterQuota;
    system->_emittedSystemQuota = _emittedSystemQuota;
    system->_maxVelocity = _maxVelocity;
    system->_scaleVelocity = _scaleVelocity;
    system->_markedForEmission = _markedForEmission;
    system->_effect = _effect;
    // Goes through the setter so that the target holds its own reference to the shared texture.
    system->setTexture(_texture);
}

} // namespace engine
