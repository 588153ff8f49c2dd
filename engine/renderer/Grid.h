#pragma once

// Grids that grid actions deform.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class GridBase : public Ref {
public:
    static GridBase* create()
    {
        auto* object = new GridBase();
        object->autorelease();
        return object;
    }
};

class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create()
    {
        auto* object = new TiledGrid3D();
        object->autorelease();
        return object;
    }
};

class Grid3D : public GridBase {
public:
    static Grid3D* create()
    {
        auto* object = new Grid3D();
        object->autorelease();
        return object;
    }
};

} // namespace engine
