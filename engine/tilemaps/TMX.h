#pragma once

// TMX tile maps: the map node, its layers and the parsed map data.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/sprites/SpriteBatchNode.h"

namespace engine {

class TMXTilesetInfo : public Ref {
public:
    static TMXTilesetInfo* create()
    {
        auto* object = new TMXTilesetInfo();
        object->autorelease();
        return object;
    }
};

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create()
    {
        auto* object = new TMXTiledMap();
        object->autorelease();
        return object;
    }
};

class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create()
    {
        auto* object = new TMXObjectGroup();
        object->autorelease();
        return object;
    }
};

class TMXLayer : public SpriteBatchNode {
public:
    static TMXLayer* create()
    {
        auto* object = new TMXLayer();
        object->autorelease();
        return object;
    }
};

class TMXLayerInfo : public Ref {
public:
    static TMXLayerInfo* create()
    {
        auto* object = new TMXLayerInfo();
        object->autorelease();
        return object;
    }
};

class TMXMapInfo : public Ref {
public:
    static TMXMapInfo* create()
    {
        auto* object = new TMXMapInfo();
        object->autorelease();
        return object;
    }
};

} // namespace engine
