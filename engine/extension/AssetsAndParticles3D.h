#pragma once

// Asset managers, their manifest and events, and the 3D particle systems, as
// classes scripts can name and type-check.

#include "engine/2d/Node.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"

namespace engine {

class ParticleSystem3D : public Node {};
class PUParticleSystem3D : public ParticleSystem3D {};

namespace extension {

class AssetsManager : public Node {};
class AssetsManagerEx : public Ref {};
class Manifest : public Ref {};
class EventAssetsManagerEx : public EventCustom {
public:
    EventAssetsManagerEx() : EventCustom("") {}
};
class EventListenerAssetsManagerEx : public EventListenerCustom {};

} // namespace extension
} // namespace engine
