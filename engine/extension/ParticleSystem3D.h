#pragma once

// 3D particle systems. A ParticleSystem3D is stepped by the scheduler while
// it runs: its built-in emitter makes particles at a steady rate up to the
// quota, each with a life, a direction within a spread and a speed; every
// particle then moves under a constant force, scales and changes colour
// from birth to death (Particle3DEffect holds these; an effect file sets
// them). Particles are drawn as camera-facing textured quads, farthest
// first, hidden behind opaque 3D drawn before them. Paused, nothing changes; stopped, no particle is made and the
// living ones die out. Emitters, affectors and renderers of the
// scripted-effect kit are classes scripts can name but not make: only null
// ones reach these systems from scripts.

#include <random>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/extension/Particle3DEffect.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class Particle3DAffector : public Ref {};
class Particle3DEmitter : public Ref {};
class Particle3DRender : public Ref {};
class PUBehaviour : public Ref {};
class PUEmitter : public Ref {};
class PUListener : public Ref {};
class PUObserver : public Ref {};
class PUParticle3D;
class Texture2D;

// In world space, or in the system's space while it keeps them local.
struct Particle3D {
    Vec3 position;
    float timeToLive = 0;
    Vec3 velocity;
    float life = 0; // the whole life it was born with
    float size = 0;
    Color4F color;
};

// The system's particles: those alive, in the order they were made.
class ParticlePool {
public:
    std::vector<Particle3D*>& getActiveDataList() { return _active; }
    const std::vector<Particle3D*>& getActiveDataList() const { return _active; }
    Particle3D* create();
    void removeDead();
    void removeAll();
    ~ParticlePool();

private:
    std::vector<Particle3D*> _active;
    std::vector<Particle3D*> _free;
};

class ParticleSystem3D : public Node, public BlendProtocol {
public:
    enum class State { STOP, RUNNING, PAUSE };
    // The built-in emitter.
    static constexpr float kEmissionRate = 20; // particles per second
    static constexpr float kLifetime = 1;      // seconds
    static constexpr unsigned kDefaultQuota = 500;
    // However large the quota, no more live at once.
    static constexpr size_t kMaxAlive = kParticle3DMaxQuota;

    static ParticleSystem3D* create();
    ParticleSystem3D();
    ~ParticleSystem3D() override;

    virtual void startParticleSystem();
    virtual void stopParticleSystem();
    virtual void pauseParticleSystem();
    virtual void resumeParticleSystem();
    virtual int getAliveParticleCount() const;
    State getState() const { return _state; }

    void setEmitter(Particle3DEmitter* emitter);
    void setRender(Particle3DRender* render);
    void addAffector(Particle3DAffector* affector);
    void removeAffector(int index);
    void removeAllAffector();
    unsigned getParticleQuota() const { return _particleQuota; }
    void setParticleQuota(unsigned quota) { _particleQuota = quota; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isKeepLocal() const { return _keepLocal; }
    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    ParticlePool& getParticlePool() { return _particlePool; }

    // What the built-in emitter, affectors and renderer do; the texture is
    // loaded from the effect's path (relative to `folder`) when it names one.
    void setEffect(const Particle3DEffect& effect, const std::string& folder = "");
    const Particle3DEffect& getEffect() const { return _effect; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    // Ages, moves and emits one step (also while not scheduled, for forceUpdate).
    void step(float delta);
    void emitOne();
    void ageAndMove(Particle3D& particle, float delta) const;

    State _state = State::STOP;
    ParticlePool _particlePool;
    Particle3DEmitter* _emitter = nullptr; // retained
    Particle3DRender* _render = nullptr;
    std::vector<Particle3DAffector*> _affectors;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    unsigned _particleQuota = kDefaultQuota;
    float _emissionDebt = 0;
    bool _enabled = true;
    bool _keepLocal = false;
    Particle3DEffect _effect;
    Texture2D* _texture = nullptr; // retained
    std::minstd_rand _random{20261217u};
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
    // Around the quads: depth tested against opaque 3D, not written.
    CustomCommand _depthOnCommand;
    CustomCommand _depthOffCommand;
};

// A system of the scripted-effect kit. Its own file format is not read:
// create() makes an empty system, a system from a file is refused.
class PUParticleSystem3D : public ParticleSystem3D {
public:
    static PUParticleSystem3D* create();
    static PUParticleSystem3D* create(const std::string& filePath);
    static PUParticleSystem3D* create(const std::string& filePath, const std::string& materialPath);
    PUParticleSystem3D() = default;
    ~PUParticleSystem3D() override;

    void startParticleSystem() override;
    void stopParticleSystem() override;
    void update(float delta) override;

    void addBehaviourTemplate(PUBehaviour* behaviour);
    void removeAllBehaviourTemplate();
    void addEmitter(PUEmitter* emitter);
    void removeAllEmitter();
    void addListener(PUListener* listener);
    void removeListener(PUListener* listener);
    void removeAllListener();
    void addObserver(PUObserver* observer);
    void removerAllObserver();
    void forceEmission(PUEmitter* emitter, unsigned requested);
    void forceUpdate(float delta);
    void clearAllParticles();
    void makeParticleLocal(PUParticle3D* particle);

    float getDefaultWidth() const { return _defaultWidth; }
    void setDefaultWidth(float width) { _defaultWidth = width; }
    float getDefaultHeight() const { return _defaultHeight; }
    void setDefaultHeight(float height) { _defaultHeight = height; }
    float getDefaultDepth() const { return _defaultDepth; }
    void setDefaultDepth(float depth) { _defaultDepth = depth; }
    int getEmittedEmitterQuota() const { return static_cast<int>(_emittedEmitterQuota); }
    void setEmittedEmitterQuota(unsigned quota) { _emittedEmitterQuota = quota; }
    int getEmittedSystemQuota() const { return static_cast<int>(_emittedSystemQuota); }
    void setEmittedSystemQuota(unsigned quota) { _emittedSystemQuota = quota; }
    const std::string& getMaterialName() const { return _materialName; }
    void setMaterialName(const std::string& name) { _materialName = name; }
    float getMaxVelocity() const { return _maxVelocity; }
    void setMaxVelocity(float velocity) { _maxVelocity = velocity; }
    float getParticleSystemScaleVelocity() const { return _scaleVelocity; }
    void setParticleSystemScaleVelocity(float velocity) { _scaleVelocity = velocity; }
    bool isMarkedForEmission() const { return _markedForEmission; }
    void setMarkedForEmission(bool marked) { _markedForEmission = marked; }
    float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
    PUParticleSystem3D* getParentParticleSystem() { return dynamic_cast<PUParticleSystem3D*>(getParent()); }
    // The system's place and scale in the world.
    Vec3 getDerivedPosition();
    Vec3 getDerivedScale();
    // The rotation of the world transform applied to the vector.
    void rotationOffset(Vec3& pos);
    void calulateRotationOffset();

    virtual PUParticleSystem3D* clone();
    virtual void copyAttributesTo(PUParticleSystem3D* system);

private:
    template <class T>
    static void clearList(std::vector<T*>& list);

    std::vector<PUBehaviour*> _behaviourTemplates; // retained
    std::vector<PUEmitter*> _emitters;
    std::vector<PUListener*> _listeners;
    std::vector<PUObserver*> _observers;
    std::string _materialName;
    Mat4 _rotationOffset;
    float _defaultWidth = 50;
    float _defaultHeight = 50;
    float _defaultDepth = 50;
    unsigned _emittedEmitterQuota = 50;
    unsigned _emittedSystemQuota = 10;
    float _maxVelocity = 9999;
    float _scaleVelocity = 1;
    float _timeElapsedSinceStart = 0;
    bool _markedForEmission = false;
};

} // namespace engine
