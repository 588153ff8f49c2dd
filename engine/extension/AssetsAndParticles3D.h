#pragma once

// Asset managers, their manifest and events, and the 3D particle systems.

#include "engine/extension/AssetsManager.h"
#include "engine/extension/ParticleSystem3D.h"
