#pragma once

#include "engine/base/Ref.h"

namespace engine {

// The engine's quad store. Scripts have no class for it, so the sprite and
// atlas nodes never make one; the type exists for their getters and setters.
class TextureAtlas : public Ref {
public:
    TextureAtlas() = default;
};

} // namespace engine
