#pragma once

// Grids that grid actions deform: a mesh of (w + 1) x (h + 1) vertices
// (Grid3D) or w x h separate tiles of four corners each (TiledGrid3D), laid
// over the area the node is drawn into. The stand-in draws nothing; the
// vertices are what effects change and what callers read back.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec3.h"

namespace engine {

class Node;
class Texture2D;

// The four corners of a tile.
struct Quad3 {
    Vec3 bl, br, tl, tr;
};

class GridBase : public Ref {
public:
    static GridBase* create(const Size& gridSize = Size::ZERO);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // Without a texture the grid spans the window (in pixels).
    virtual bool initWithSize(const Size& gridSize);
    virtual bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    bool isActive() const { return _active; }
    void setActive(bool active);
    // How many more times an effect may reuse the grid as it is.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    // The size of one cell, in pixels.
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    void setTextureFlipped(bool flipped);

    void beforeDraw() {}
    void afterDraw(Node*) {}
    void beforeBlit() {}
    void afterBlit() {}
    virtual void blit() {}
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}
    void set2DProjection() {}

    ~GridBase() override;

protected:
    GridBase() = default;
    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr; // held
    Vec2 _step;
    bool _isTextureFlipped = false;
};

class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    Grid3D() = default;

    // Vertex (x, y) for 0 <= x <= width, 0 <= y <= height; outside reads zero.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getOriginalVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }
    void setNeedDepthTestForBlit(bool neededDepthTest) { _needDepthTestForBlit = neededDepthTest; }

    void reuse() override;
    void calculateVertexPoints() override;

private:
    long indexOf(const Vec2& pos) const;

    std::vector<Vec3> _vertices;
    std::vector<Vec3> _originalVertices;
    bool _needDepthTestForBlit = false;
};

class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    TiledGrid3D() = default;

    // Tile (x, y) for 0 <= x < width, 0 <= y < height; outside reads zero.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getOriginalTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    void reuse() override;
    void calculateVertexPoints() override;

private:
    long indexOf(const Vec2& pos) const;

    std::vector<Quad3> _tiles;
    std::vector<Quad3> _originalTiles;
};

} // namespace engine
