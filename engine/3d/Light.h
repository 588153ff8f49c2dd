#pragma once

// Lights.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class BaseLight : public Node {
public:
    static BaseLight* create()
    {
        auto* object = new BaseLight();
        object->autorelease();
        return object;
    }
};

class SpotLight : public BaseLight {
public:
    static SpotLight* create()
    {
        auto* object = new SpotLight();
        object->autorelease();
        return object;
    }
};

class DirectionLight : public BaseLight {
public:
    static DirectionLight* create()
    {
        auto* object = new DirectionLight();
        object->autorelease();
        return object;
    }
};

class PointLight : public BaseLight {
public:
    static PointLight* create()
    {
        auto* object = new PointLight();
        object->autorelease();
        return object;
    }
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create()
    {
        auto* object = new AmbientLight();
        object->autorelease();
        return object;
    }
};

} // namespace engine
