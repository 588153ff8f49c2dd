#pragma once

// Particle systems, their batch node and the preset systems.
//
// A system emits particles at its emission rate while active, moves each
// one every frame (gravity mode: speed, gravity, radial and tangential
// acceleration; radius mode: a spiral of start and end radius) and lets it
// die after its life. Every property has a variance: the value used is
// value + variance * r with r uniform in [-1, 1] from one seedable source.

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class EventCustom;
class ParticleBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

struct Particle {
    Vec2 pos;
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    // radius mode
    float angle = 0.0f;
    float degreesPerSecond = 0.0f;
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

class ParticleSystem : public Node, public BlendProtocol {
public:
    // Emitter modes and position types as scripts see them; other values
    // are kept as given and behave as GRAVITY and FREE.
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    // Null when the file cannot be read as a particle description.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    // The source of every variance; tests seed it.
    static void setRandomSeed(unsigned int seed);
    // Uniform in [-1, 1].
    static float random11();

    virtual bool initWithTotalParticles(int numberOfParticles);
    bool initWithFile(const std::string& plistFile);
    // dirname: where a texture file named by the description is looked for.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname = "");

    // Emits one particle; false when the system is full.
    bool addParticle();
    void resetSystem();
    void stopSystem();
    bool isFull() const { return _particleCount == _totalParticles; }
    bool isActive() const { return _isActive; }
    int getParticleCount() const { return _particleCount; }
    const std::vector<Particle>& getParticles() const { return _particles; }

    void update(float dt) override;
    void updateWithNoTime() { update(0.0f); }
    // Hook run after each step (the quad kind refreshes its vertices).
    virtual void postStep() {}
    // The particle's vertices changed; the quad kind keeps them.
    virtual void updateQuadWithParticle(Particle* particle, const Vec2& newPosition);

    void onEnter() override;
    void onExit() override;

    // ---- properties ------------------------------------------------------------------
#define ENGINE_PARTICLE_FLOAT(Name, member)                                                                            \
    float get##Name() const { return member; }                                                                         \
    void set##Name(float value) { member = value; }
    ENGINE_PARTICLE_FLOAT(Angle, _angle)
    ENGINE_PARTICLE_FLOAT(AngleVar, _angleVar)
    ENGINE_PARTICLE_FLOAT(Duration, _duration)
    ENGINE_PARTICLE_FLOAT(EndRadius, _endRadius)
    ENGINE_PARTICLE_FLOAT(EndRadiusVar, _endRadiusVar)
    ENGINE_PARTICLE_FLOAT(EndSize, _endSize)
    ENGINE_PARTICLE_FLOAT(EndSizeVar, _endSizeVar)
    ENGINE_PARTICLE_FLOAT(EndSpin, _endSpin)
    ENGINE_PARTICLE_FLOAT(EndSpinVar, _endSpinVar)
    ENGINE_PARTICLE_FLOAT(RadialAccel, _radialAccel)
    ENGINE_PARTICLE_FLOAT(RadialAccelVar, _radialAccelVar)
    ENGINE_PARTICLE_FLOAT(RotatePerSecond, _rotatePerSecond)
    ENGINE_PARTICLE_FLOAT(RotatePerSecondVar, _rotatePerSecondVar)
    ENGINE_PARTICLE_FLOAT(Speed, _speed)
    ENGINE_PARTICLE_FLOAT(SpeedVar, _speedVar)
    ENGINE_PARTICLE_FLOAT(StartRadius, _startRadius)
    ENGINE_PARTICLE_FLOAT(StartRadiusVar, _startRadiusVar)
    ENGINE_PARTICLE_FLOAT(StartSize, _startSize)
    ENGINE_PARTICLE_FLOAT(StartSizeVar, _startSizeVar)
    ENGINE_PARTICLE_FLOAT(StartSpin, _startSpin)
    ENGINE_PARTICLE_FLOAT(StartSpinVar, _startSpinVar)
    ENGINE_PARTICLE_FLOAT(TangentialAccel, _tangentialAccel)
    ENGINE_PARTICLE_FLOAT(TangentialAccelVar, _tangentialAccelVar)
#undef ENGINE_PARTICLE_FLOAT
    // Capped (kParticleMaxRate, kParticleMaxLife): more logs one line and sets the cap.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate);
    float getLife() const { return _life; }
    void setLife(float life);
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar);

    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }
    int getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(int mode) { _emitterMode = mode; }
    int getPositionType() const { return _positionType; }
    void setPositionType(int type) { _positionType = type; }
    int getTotalParticles() const { return _totalParticles; }
    // Grows or shrinks the pool; live particles past the new total die.
    // At most kParticleMaxTotal (more logs one line and sets the cap).
    virtual void setTotalParticles(int total);

    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }
    bool isBlendAdditive() const;
    void setBlendAdditive(bool additive);
    bool getRotationIsDir() const { return _rotationIsDir; }
    void setRotationIsDir(bool value) { _rotationIsDir = value; }

    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }

    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    ParticleBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    Texture2D* getTexture() const { return _texture; }
    virtual void setTexture(Texture2D* texture);

    ParticleSystem();
    ~ParticleSystem() override;

protected:
    void initParticle(Particle& particle);
    void stepParticle(Particle& particle, float dt);
    bool isRadiusMode() const { return _emitterMode == static_cast<int>(Mode::RADIUS); }

    std::vector<Particle> _particles; // the pool: the first _particleCount are live
    int _particleCount = 0;
    int _totalParticles = 0;
    float _emitCounter = 0.0f;
    float _elapsed = 0.0f;
    bool _isActive = true;
    bool _isAutoRemoveOnFinish = false;
    bool _rotationIsDir = false;
    int _atlasIndex = 0;
    int _emitterMode = 0;
    int _positionType = 0;

    float _angle = 0.0f, _angleVar = 0.0f;
    float _duration = DURATION_INFINITY;
    float _emissionRate = 0.0f;
    float _life = 0.0f, _lifeVar = 0.0f;
    float _startSize = 0.0f, _startSizeVar = 0.0f, _endSize = 0.0f, _endSizeVar = 0.0f;
    float _startSpin = 0.0f, _startSpinVar = 0.0f, _endSpin = 0.0f, _endSpinVar = 0.0f;
    float _speed = 0.0f, _speedVar = 0.0f;
    float _radialAccel = 0.0f, _radialAccelVar = 0.0f;
    float _tangentialAccel = 0.0f, _tangentialAccelVar = 0.0f;
    float _startRadius = 0.0f, _startRadiusVar = 0.0f, _endRadius = 0.0f, _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f, _rotatePerSecondVar = 0.0f;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    Vec2 _gravity, _posVar, _sourcePosition;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;
    ParticleBatchNode* _batchNode = nullptr; // not held: the batch node is our parent
    std::string _plistFile;
};

// One textured quad per live particle.
class ParticleSystemQuad : public ParticleSystem {
public:
    // One corner of a particle's quad, as drawn: position, colour, texture coordinates.
    struct Vertex {
        Vec2 position;
        Color4B color;
        Vec2 texCoords;
    };

    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setDisplayFrame(SpriteFrame* spriteFrame);
    void setTexture(Texture2D* texture) override;
    // GL objects come back after a context loss; the quads are rebuilt from the particles.
    void listenRendererRecreated(EventCustom* event);
    const Rect& getTextureRect() const { return _textureRect; }

    // The quads of the live particles after the last step, four vertices
    // each (bottom left, bottom right, top left, top right), in the
    // system's node space (or its parent's for free and relative positions).
    std::vector<Vertex> quadVertices() const;
    // The live particles' quads as drawn, in the system's node space
    // (transformed by extra when given); colours premultiplied for
    // premultiplied textures.
    void appendQuads(std::vector<V3F_C4B_T2F_Quad>& quads, const Mat4* extra = nullptr) const;

    // One draw call for all its particles; nothing when a batch node draws them.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ParticleSystemQuad() = default;

protected:
    Rect _textureRect;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

class ParticleBatchNode : public Node, public BlendProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 500;

    static ParticleBatchNode* create(const std::string& fileImage, int capacity = DEFAULT_CAPACITY);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
    bool initWithTexture(Texture2D* texture, int capacity);

    using Node::addChild;
    // Only particle systems of the batch node's texture are taken.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void insertChild(ParticleSystem* system, int index);
    void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    // Hides the particle at the index (its quad is left empty).
    void disableParticle(int particleIndex);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // A null atlas is refused: the current one stays.
    void setTextureAtlas(TextureAtlas* atlas);
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    int getCapacity() const { return _capacity; }
    const std::vector<int>& getDisabledParticles() const { return _disabled; }

    // The particles of every child system in one draw call.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    ParticleBatchNode() = default;
    ~ParticleBatchNode() override;

private:
    void renumber();

    Texture2D* _texture = nullptr;
    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int _capacity = DEFAULT_CAPACITY;
    std::vector<int> _disabled;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

// The eleven ready-made effects, each a quad system with its own settings.
#define ENGINE_PARTICLE_PRESET(Name)                                                                                   \
    class Name : public ParticleSystemQuad {                                                                           \
    public:                                                                                                            \
        static Name* create();                                                                                         \
        static Name* createWithTotalParticles(int numberOfParticles);                                                  \
        bool initWithTotalParticles(int numberOfParticles) override;                                                   \
        Name() = default;                                                                                              \
    };

ENGINE_PARTICLE_PRESET(ParticleExplosion)
ENGINE_PARTICLE_PRESET(ParticleFire)
ENGINE_PARTICLE_PRESET(ParticleFireworks)
ENGINE_PARTICLE_PRESET(ParticleFlower)
ENGINE_PARTICLE_PRESET(ParticleGalaxy)
ENGINE_PARTICLE_PRESET(ParticleMeteor)
ENGINE_PARTICLE_PRESET(ParticleRain)
ENGINE_PARTICLE_PRESET(ParticleSmoke)
ENGINE_PARTICLE_PRESET(ParticleSnow)
ENGINE_PARTICLE_PRESET(ParticleSpiral)
ENGINE_PARTICLE_PRESET(ParticleSun)
#undef ENGINE_PARTICLE_PRESET

} // namespace engine
