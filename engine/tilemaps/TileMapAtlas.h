#pragma once

// Tile map read from an image, drawn through an atlas.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/sprites/AtlasNode.h"

namespace engine {

class TileMapAtlas : public AtlasNode {
public:
    static TileMapAtlas* create()
    {
        auto* object = new TileMapAtlas();
        object->autorelease();
        return object;
    }
};

} // namespace engine
