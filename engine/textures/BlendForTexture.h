#pragma once

#include "engine/base/Types.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// The blend function a texture is drawn with: the default alpha blending
// takes its premultiplied form for a texture whose colour is premultiplied
// (as every texture made from an image is); any other choice stands.
inline BlendFunc blendForTexture(const BlendFunc& blend, const Texture2D* texture) {
    if (texture && texture->hasPremultipliedAlpha() && blend == BlendFunc::ALPHA_NON_PREMULTIPLIED)
        return BlendFunc::ALPHA_PREMULTIPLIED;
    return blend;
}

} // namespace engine
