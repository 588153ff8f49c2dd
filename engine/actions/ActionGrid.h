/*
 * Defines action classes that add no data and no overrides, so each differs from its base only in
 * its type and its create. Each create makes the object with new, hands it to the autorelease pool
 * and returns it, without setting a duration. GridAction and its descendants are interval actions,
 * most of them under Grid3DAction or TiledGrid3DAction, while StopGrid and ReuseGrid are instant
 * ones. A base class has to be defined before the classes derived from it, so the order of the
 * definitions matters.
 */
#pragma once

// Grid actions: effects that deform a node grid.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

class GridAction : public ActionInterval {
public:
    // Static functions are not virtual, so each class below declares its own create to hide this
    // one. Without that, Waves3D::create() would still compile but would yield an object of a base
    // class.
    static GridAction* create()
    {
        auto* object = new GridAction();
        // Passes the reference made by new to the pool, so a caller who wants to keep the action
        // must retain it.
        object->autorelease();
        return object;
    }
};

// Neither this class nor Grid3DAction derives from the other, so a cast to one of them tells the
// two branches apart.
class TiledGrid3DAction : public GridAction {
public:
    static TiledGrid3DAction* create()
    {
        auto* object = new TiledGrid3DAction();
        object->autorelease();
        return object;
    }
};

class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create()
    {
        auto* object = new FadeOutTRTiles();
        object->autorelease();
        return object;
    }
};

// Derives from FadeOutTRTiles, so a type test for that class also matches this one and
// FadeOutDownTiles.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create()
    {
        auto* object = new FadeOutUpTiles();
        object->autorelease();
        return object;
    }
};

// An object of this class also passes as FadeOutUpTiles and FadeOutTRTiles; a chain of type tests
// has to try the most derived class first.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create()
    {
        auto* object = new FadeOutDownTiles();
        object->autorelease();
        return object;
    }
};

// Overrides neither clone nor reverse, so both give the null of ActionInstant, and a Sequence
// holding a StopGrid gives null for them too.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create()
    {
        auto* object = new StopGrid();
        object->autorelease();
        return object;
    }
};

class Grid3DAction : public GridAction {
public:
    static Grid3DAction* create()
    {
        auto* object = new Grid3DAction();
        object->autorelease();
        return object;
    }
};

class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create()
    {
        auto* object = new FlipX3D();
        object->autorelease();
        return object;
    }
};

// Each FlipY3D is also a FlipX3D, so a cast to FlipX3D alone cannot tell the two apart.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create()
    {
        auto* object = new FlipY3D();
        object->autorelease();
        return object;
    }
};

class Waves3D : public Grid3DAction {
public:
    static Waves3D* create()
    {
        auto* object = new Waves3D();
        object->autorelease();
        return object;
    }
};

class Twirl : public Grid3DAction {
public:
    static Twirl* create()
    {
        auto* object = new Twirl();
        object->autorelease();
        return object;
    }
};

// A sibling of FadeOutUpTiles: both sit directly below FadeOutTRTiles, and neither can be cast to
// the other.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create()
    {
        auto* object = new FadeOutBLTiles();
        object->autorelease();
        return object;
    }
};

class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create()
    {
        auto* object = new TurnOffTiles();
        object->autorelease();
        return object;
    }
};

class Ripple3D : public Grid3DAction {
public:
    static Ripple3D* create()
    {
        auto* object = new Ripple3D();
        object->autorelease();
        return object;
    }
};

class Lens3D : public Grid3DAction {
public:
    static Lens3D* create()
    {
        auto* object = new Lens3D();
        object->autorelease();
        return object;
    }
};

class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create()
    {
        auto* object = new ShakyTiles3D();
        object->autorelease();
        return object;
    }
};

class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create()
    {
        auto* object = new PageTurn3D();
        object->autorelease();
        return object;
    }
};

class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create()
    {
        auto* object = new SplitRows();
        object->autorelease();
        return object;
    }
};

class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create()
    {
        auto* object = new ShuffleTiles();
        object->autorelease();
        return object;
    }
};

// Not a GridAction, so a list that mixes it with the grid effects needs FiniteTimeAction pointers,
// as Sequence::create takes.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create()
    {
        auto* object = new ReuseGrid();
        object->autorelease();
        return object;
    }
};

class Liquid : public Grid3DAction {
public:
    static Liquid* create()
    {
        auto* object = new Liquid();
        object->autorelease();
        return object;
    }
};

// Unrelated to Waves3D by inheritance; they share only the Grid3DAction base.
class Waves : public Grid3DAction {
public:
    static Waves* create()
    {
        auto* object = new Waves();
        object->autorelease();
        return object;
    }
};

class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create()
    {
        auto* object = new JumpTiles3D();
        object->autorelease();
        return object;
    }
};

class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create()
    {
        auto* object = new SplitCols();
        object->autorelease();
        return object;
    }
};

class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create()
    {
        auto* object = new Shaky3D();
        object->autorelease();
        return object;
    }
};

// Belongs to the tile branch, so it is neither a Waves nor a Waves3D.
class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create()
    {
        auto* object = new WavesTiles3D();
        object->autorelease();
        return object;
    }
};

class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create()
    {
        auto* object = new ShatteredTiles3D();
        object->autorelease();
        return object;
    }
};

} // namespace engine
