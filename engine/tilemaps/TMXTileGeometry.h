#pragma once

// Where a tile of a layer lies and how it is drawn: shared by the core
// layer (a sprite batch) and the experimental one (a plain node with one
// quad mesh), so both families place and flip tiles alike.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Sprite;
class Texture2D;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

// The tileset a layer draws from: the last one that any of its GIDs reaches.
TMXTilesetInfo* tmxTilesetForLayer(TMXLayerInfo* layer, TMXMapInfo* info);

// Bottom-left corner of a tile for a layer's orientation.
Vec2 tmxTileCorner(int orientation, const Size& mapTileSize, const Size& layerSize, const Vec2& tileCoordinate);

// Gives a tile sprite its part of the tileset, its place and its flips.
void tmxDressTileSprite(Sprite* sprite, const TMXTilesetInfo* tileset, uint32_t gid, const Vec2& corner,
                        const Size& mapTileSize);

// The layer's tiles as textured quads (flips included), one per tile whose
// GID the tileset holds and that has no kept sprite (those draw themselves);
// nothing without a usable texture.
void tmxBuildTileQuads(std::vector<V3F_C4B_T2F_Quad>& quads, const std::vector<uint32_t>& tiles,
                       const std::map<long, Sprite*>& kept, const TMXTilesetInfo* tileset, Texture2D* texture,
                       int orientation, const Size& mapTileSize, const Size& layerSize, Color4B color);

} // namespace engine
