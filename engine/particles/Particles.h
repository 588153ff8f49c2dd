#pragma once

// Particle systems, their batch node and the preset systems.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static ParticleSystem* create()
    {
        auto* object = new ParticleSystem();
        object->autorelease();
        return object;
    }
};

class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create()
    {
        auto* object = new ParticleSystemQuad();
        object->autorelease();
        return object;
    }
};

class ParticleSpiral : public ParticleSystemQuad {
public:
    static ParticleSpiral* create()
    {
        auto* object = new ParticleSpiral();
        object->autorelease();
        return object;
    }
};

class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* create()
    {
        auto* object = new ParticleBatchNode();
        object->autorelease();
        return object;
    }
};

class ParticleFireworks : public ParticleSystemQuad {
public:
    static ParticleFireworks* create()
    {
        auto* object = new ParticleFireworks();
        object->autorelease();
        return object;
    }
};

class ParticleFire : public ParticleSystemQuad {
public:
    static ParticleFire* create()
    {
        auto* object = new ParticleFire();
        object->autorelease();
        return object;
    }
};

class ParticleSnow : public ParticleSystemQuad {
public:
    static ParticleSnow* create()
    {
        auto* object = new ParticleSnow();
        object->autorelease();
        return object;
    }
};

class ParticleSun : public ParticleSystemQuad {
public:
    static ParticleSun* create()
    {
        auto* object = new ParticleSun();
        object->autorelease();
        return object;
    }
};

class ParticleFlower : public ParticleSystemQuad {
public:
    static ParticleFlower* create()
    {
        auto* object = new ParticleFlower();
        object->autorelease();
        return object;
    }
};

class ParticleSmoke : public ParticleSystemQuad {
public:
    static ParticleSmoke* create()
    {
        auto* object = new ParticleSmoke();
        object->autorelease();
        return object;
    }
};

class ParticleExplosion : public ParticleSystemQuad {
public:
    static ParticleExplosion* create()
    {
        auto* object = new ParticleExplosion();
        object->autorelease();
        return object;
    }
};

class ParticleGalaxy : public ParticleSystemQuad {
public:
    static ParticleGalaxy* create()
    {
        auto* object = new ParticleGalaxy();
        object->autorelease();
        return object;
    }
};

class ParticleMeteor : public ParticleSystemQuad {
public:
    static ParticleMeteor* create()
    {
        auto* object = new ParticleMeteor();
        object->autorelease();
        return object;
    }
};

class ParticleRain : public ParticleSystemQuad {
public:
    static ParticleRain* create()
    {
        auto* object = new ParticleRain();
        object->autorelease();
        return object;
    }
};

} // namespace engine
