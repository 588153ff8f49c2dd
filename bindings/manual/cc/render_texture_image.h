#pragma once
// cc.RenderTexture:newImage: the engine hands over a new image its caller
// must release; a script never releases, so the autorelease pool takes it.

#include "engine/base/RefOwnership.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/textures/Image.h"

inline engine::Image* lua_engine_renderTextureNewImage(engine::RenderTexture* self, bool flipImage) {
    return engine::autoreleased(self->newImage(flipImage));
}
