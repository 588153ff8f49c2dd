/*
 * Gives the plain-node layer its texture handling: initLayerNode retains the texture, the
 * destructor lets go of it, and both sprite entry points end in dressSprite.
 */
#include "engine/base/RefOwnership.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemaps/ExperimentalTMX.h"

namespace engine {
namespace experimental {

TMXLayer::~TMXLayer() { assignRetained(_texture, nullptr); }

bool TMXLayer::initLayerNode(Texture2D* texture, std::size_t) {
    if (!Node::init())
        return false;
    assignRetained(_texture, texture);
    return true;
}

// Without a texture the answer is the non-premultiplied blend.
BlendFunc TMXLayer::layerBlendFunc() const {
    return _texture && _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                         : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void TMXLayer::redressKeptSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) {
    setupTileSprite(sprite, tileCoordinate, gid);
}

// Kept sprites come through here too, so each redress also resets their opacity to the layer's.
void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) {
    if (!sprite)
        return;
    dressSprite(sprite, gid, tileCoordinate);
    sprite->setOpacity(getOpacity());
}

} // namespace experimental
} // namespace engine
