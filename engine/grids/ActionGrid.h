#pragma once

// Grid actions: effects that deform the grid of a NodeGrid target, and the
// two instant actions that stop or reuse a grid.

#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/grids/Grid.h"

namespace engine {

class NodeGrid;

// On start the effect puts a new grid of its size on the target (a
// NodeGrid), or reuses the target's grid when that is marked for reuse.
class GridAction : public ActionInterval {
public:
    // A new grid of the effect's kind and size.
    virtual GridBase* getGrid() { return nullptr; }

    // A grid size of no tile or too many vertices, a grid node rectangle of
    // no area, or a target that is no NodeGrid, is logged and the effect
    // runs without a grid.
    void startWithTarget(Node* target) override;
    GridAction* clone() const override { return nullptr; }
    // The same effect run backwards in time (a ReverseTime of a copy).
    ActionInterval* reverse() const override;
    // Whether the effect has a grid to change (steps change nothing without).
    bool hasGrid() const { return targetGrid() != nullptr; }

protected:
    GridAction() = default;
    bool initWithDuration(float duration, const Size& gridSize);
    // Whether the effect's grids are tiled (four vertices a tile).
    virtual bool tiledGrid() const { return false; }
    // The grid on the target, while running.
    GridBase* targetGrid() const;

    Size _gridSize;
    NodeGrid* _gridNodeTarget = nullptr; // not held: the action manager holds it
};

class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);
    // The grid on the target while running, if it is one of vertices.
    Grid3D* targetGrid3D() const;

protected:
    Grid3DAction() = default;
};

class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    bool tiledGrid() const override { return true; }
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);

protected:
    TiledGrid3DAction() = default;
};

// Common shape of the effects with an amplitude and a rate applied to it.
#define ENGINE_AMPLITUDE_MEMBERS                                                                                       \
public:                                                                                                                \
    float getAmplitude() const { return _amplitude; }                                                                  \
    void setAmplitude(float amplitude) { _amplitude = amplitude; }                                                     \
    float getAmplitudeRate() override { return _amplitudeRate; }                                                       \
    void setAmplitudeRate(float rate) override { _amplitudeRate = rate; }                                              \
                                                                                                                       \
protected:                                                                                                             \
    float _amplitude = 0.0f;                                                                                           \
    float _amplitudeRate = 1.0f;

// ---- 3D effects ---------------------------------------------------------------------

class Waves3D : public Grid3DAction {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Waves3D* clone() const override { return create(_duration, _gridSize, _waves, _amplitude); }
    void update(float time) override;
    ENGINE_AMPLITUDE_MEMBERS
    unsigned int _waves = 0;
};

class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    FlipX3D* clone() const override { return create(_duration); }
    void update(float time) override;
};

class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    FlipY3D* clone() const override { return create(_duration); }
    void update(float time) override;
};

class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    Lens3D* clone() const override;
    void update(float time) override;

    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    void setConcave(bool concave) { _concave = concave; }
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position);

protected:
    Vec2 _position;
    float _radius = 0.0f;
    float _lensEffect = 0.7f;
    bool _concave = false;
    bool _dirty = true;
};

class Ripple3D : public Grid3DAction {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius,
                            unsigned int waves, float amplitude);
    Ripple3D* clone() const override;
    void update(float time) override;
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    ENGINE_AMPLITUDE_MEMBERS
    Vec2 _position;
    float _radius = 0.0f;
    unsigned int _waves = 0;
};

class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    Shaky3D* clone() const override { return create(_duration, _gridSize, _randrange, _shakeZ); }
    void update(float time) override;

protected:
    int _randrange = 0;
    bool _shakeZ = false;
};

class Liquid : public Grid3DAction {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Liquid* clone() const override { return create(_duration, _gridSize, _waves, _amplitude); }
    void update(float time) override;
    ENGINE_AMPLITUDE_MEMBERS
    unsigned int _waves = 0;
};

class Waves : public Grid3DAction {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical);
    Waves* clone() const override;
    void update(float time) override;
    ENGINE_AMPLITUDE_MEMBERS
    unsigned int _waves = 0;
    bool _vertical = false;
    bool _horizontal = false;
};

class Twirl : public Grid3DAction {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                         float amplitude);
    Twirl* clone() const override;
    void update(float time) override;
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    ENGINE_AMPLITUDE_MEMBERS
    Vec2 _position;
    unsigned int _twirls = 0;
};

class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);
    PageTurn3D* clone() const override { return create(_duration, _gridSize); }
    void update(float time) override;
};

// ---- tile effects ----------------------------------------------------------------------

class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    ShakyTiles3D* clone() const override { return create(_duration, _gridSize, _randrange, _shakeZ); }
    void update(float time) override;

protected:
    int _randrange = 0;
    bool _shakeZ = false;
};

// Scatters the tiles once, on the first step.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    ShatteredTiles3D* clone() const override { return create(_duration, _gridSize, _randrange, _shatterZ); }
    void update(float time) override;

protected:
    int _randrange = 0;
    bool _once = false;
    bool _shatterZ = false;
};

class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    ShuffleTiles* clone() const override { return create(_duration, _gridSize, _seed); }
    void startWithTarget(Node* target) override;
    void update(float time) override;
    // How far, in tiles, the tile at pos travels (zero before the start).
    Size getDelta(const Size& pos) const;

protected:
    struct Tile {
        Vec2 position;
        Vec2 startPosition;
        Size delta;
    };
    unsigned int _seed = 0;
    std::vector<unsigned int> _tilesOrder;
    std::vector<Tile> _tiles;
};

class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);
    FadeOutTRTiles* clone() const override { return create(_duration, _gridSize); }
    void update(float time) override;

    // 0 turns the tile off, 1 or more leaves it whole, between shrinks it.
    virtual float testFunc(const Size& pos, float time);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);
    virtual void transformTile(const Vec2& pos, float distance);
};

class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);
    FadeOutBLTiles* clone() const override { return create(_duration, _gridSize); }
    float testFunc(const Size& pos, float time) override;
};

class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);
    FadeOutUpTiles* clone() const override { return create(_duration, _gridSize); }
    float testFunc(const Size& pos, float time) override;
    void transformTile(const Vec2& pos, float distance) override;
};

class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);
    FadeOutDownTiles* clone() const override { return create(_duration, _gridSize); }
    float testFunc(const Size& pos, float time) override;
};

class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);
    TurnOffTiles* clone() const override { return create(_duration, _gridSize, _seed); }
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);
    unsigned int getSeed() const { return _seed; }

protected:
    unsigned int _seed = 0;
    std::vector<unsigned int> _tilesOrder;
};

class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    WavesTiles3D* clone() const override { return create(_duration, _gridSize, _waves, _amplitude); }
    void update(float time) override;
    ENGINE_AMPLITUDE_MEMBERS
    unsigned int _waves = 0;
};

class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
    JumpTiles3D* clone() const override { return create(_duration, _gridSize, _jumps, _amplitude); }
    void update(float time) override;
    ENGINE_AMPLITUDE_MEMBERS
    unsigned int _jumps = 0;
};

class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);
    SplitRows* clone() const override { return create(_duration, _rows); }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    unsigned int _rows = 0;
    Size _winSize;
};

class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);
    SplitCols* clone() const override { return create(_duration, _cols); }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    unsigned int _cols = 0;
    Size _winSize;
};

#undef ENGINE_AMPLITUDE_MEMBERS

// ---- amplitude envelopes ---------------------------------------------------------------------

// Runs an effect with an amplitude while changing its amplitude rate with
// time: rising (Accel), falling (Deccel), or rising then falling; the rate
// is the envelope raised to the power getRate().
class AmplitudeEnvelope : public ActionInterval {
public:
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }
    ActionInterval* getInnerAction() const { return _other; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ~AmplitudeEnvelope() override;

protected:
    AmplitudeEnvelope() = default;
    bool initWithAction(ActionInterval* action, float duration);
    // The envelope at time t, from 0 to 1.
    virtual float envelope(float time) const = 0;
    float _rate = 1.0f;
    ActionInterval* _other = nullptr; // held
};

#define ENGINE_AMPLITUDE_ENVELOPE(Name)                                                                                \
    class Name : public AmplitudeEnvelope {                                                                            \
    public:                                                                                                            \
        static Name* create(ActionInterval* action, float duration);                                                   \
        Name* clone() const override;                                                                                  \
        AmplitudeEnvelope* reverse() const override;                                                                   \
                                                                                                                       \
    protected:                                                                                                         \
        float envelope(float time) const override;                                                                     \
    };

ENGINE_AMPLITUDE_ENVELOPE(AccelAmplitude)
ENGINE_AMPLITUDE_ENVELOPE(DeccelAmplitude)
ENGINE_AMPLITUDE_ENVELOPE(AccelDeccelAmplitude)
#undef ENGINE_AMPLITUDE_ENVELOPE

// ---- grid switches ---------------------------------------------------------------------------

// Takes the target's grid out of use: the node draws plainly again.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();
    StopGrid* clone() const override { return create(); }
    StopGrid* reverse() const override { return create(); }
    void startWithTarget(Node* target) override;
};

// Lets the next effects reuse the target's grid as they find it, times times.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);
    ReuseGrid* clone() const override { return create(_times); }
    ReuseGrid* reverse() const override { return create(_times); }
    void startWithTarget(Node* target) override;

protected:
    int _times = 0;
};

} // namespace engine
