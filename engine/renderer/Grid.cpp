/*
 * Lays flat meshes over a texture or the window and keeps two copies of the points: current ones,
 * which setVertex and setTile change, and originals to measure from. initWithSize works out the
 * cell size and calls the virtual calculateVertexPoints, which the mesh classes use to fill both
 * copies; reuse later makes the current points the new originals. Points are stored column by
 * column, so indexOf must match the loop order of calculateVertexPoints. setGridSize and setStep
 * leave the mesh as it was until calculateVertexPoints runs again.
 */
#include "engine/renderer/Grid.h"

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Ends the create functions: a grid whose init failed is deleted and becomes null, while a good
// one is autoreleased, so a caller that keeps it must retain it.
template <class T>
T* created(T* grid, bool ok) {
    if (!ok) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

} // namespace

// ---- GridBase ---------------------------------------------------------------------

GridBase* GridBase::create(const Size& gridSize) {
    auto* grid = new GridBase();
    return created(grid, grid->initWithSize(gridSize));
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new GridBase();
    return created(grid, grid->initWithSize(gridSize, texture, flipped));
}

// Runs the full init without a texture, which leaves the step alone, then sets the step and lays
// the points out again with it. A 960 x 640 window and an 8 x 8 grid give cells of 120 x 80.
bool GridBase::initWithSize(const Size& gridSize) {
    if (!initWithSize(gridSize, nullptr, false))
        return false;
    const Size area = Director::getInstance()->getWinSizeInPixels();
    // Headless without a view there is no window: cells of one pixel.
    if (area.width > 0 && area.height > 0 && gridSize.width > 0 && gridSize.height > 0)
        _step = Vec2(area.width / gridSize.width, area.height / gridSize.height);
    else
        _step = Vec2(1, 1);
    calculateVertexPoints();
    return true;
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    if (gridSize.width < 0 || gridSize.height < 0)
        return false;
    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    assignRetained(_texture, texture);
    _isTextureFlipped = flipped;
    // A zero width or height would be a division by zero, so the step then keeps its former value.
    if (texture && gridSize.width > 0 && gridSize.height > 0) {
        const Size area = texture->getContentSizeInPixels();
        _step = Vec2(area.width / gridSize.width, area.height / gridSize.height);
    }
    calculateVertexPoints();
    return true;
}

GridBase::~GridBase() {
    if (_texture)
        _texture->release();
}

void GridBase::setActive(bool active) { _active = active; }

// A real change lays the mesh out afresh and so discards deformed points; setting the same value
// keeps them.
void GridBase::setTextureFlipped(bool flipped) {
    if (_isTextureFlipped != flipped) {
        _isTextureFlipped = flipped;
        calculateVertexPoints();
    }
}

// ---- Grid3D ---------------------------------------------------------------------------

Grid3D* Grid3D::create(const Size& gridSize) {
    auto* grid = new Grid3D();
    return created(grid, grid->initWithSize(gridSize));
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new Grid3D();
    return created(grid, grid->initWithSize(gridSize, texture, flipped));
}

// Gives the slot of a vertex, or -1 outside the grid. A column holds h + 1 vertices, so on a 4 x 3
// grid (2, 1) is 2 * 4 + 1 = 9. The casts cut off fractions.
long Grid3D::indexOf(const Vec2& pos) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    const long x = static_cast<long>(pos.x);
    const long y = static_cast<long>(pos.y);
    if (x < 0 || y < 0 || x > w || y > h)
        return -1;
    return x * (h + 1) + y;
}

Vec3 Grid3D::getVertex(const Vec2& pos) const {
    const long i = indexOf(pos);
    // After setGridSize a position can be in range while the vector still has the old grid's
    // length, hence the second check.
    return i < 0 || static_cast<std::size_t>(i) >= _vertices.size() ? Vec3::ZERO
                                                                     : _vertices[static_cast<std::size_t>(i)];
}

Vec3 Grid3D::getOriginalVertex(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _originalVertices.size()
               ? Vec3::ZERO
               : _originalVertices[static_cast<std::size_t>(i)];
}

void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex) {
    const long i = indexOf(pos);
    if (i >= 0 && static_cast<std::size_t>(i) < _vertices.size())
        _vertices[static_cast<std::size_t>(i)] = vertex;
}

void Grid3D::calculateVertexPoints() {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    _vertices.clear();
    if (w < 0 || h < 0)
        return;
    // Both ends are included: w = 2 with a step of 10 gives x = 0, 10 and 20.
    for (long x = 0; x <= w; ++x)
        for (long y = 0; y <= h; ++y)
            _vertices.emplace_back(static_cast<float>(x) * _step.x, static_cast<float>(y) * _step.y, 0.0f);
    _originalVertices = _vertices;
}

void Grid3D::reuse() {
    // The next effect starts from this one's result.
    if (_reuseGrid > 0) {
        _originalVertices = _vertices;
        --_reuseGrid;
    }
}

// ---- TiledGrid3D ----------------------------------------------------------------------------

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) {
    auto* grid = new TiledGrid3D();
    return created(grid, grid->initWithSize(gridSize));
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new TiledGrid3D();
    return created(grid, grid->initWithSize(gridSize, texture, flipped));
}

// Tiles have no closing row or column, so w and h themselves are out of range. On a 4 x 3 grid (2,
// 1) is 2 * 3 + 1 = 7.
long TiledGrid3D::indexOf(const Vec2& pos) const {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    const long x = static_cast<long>(pos.x);
    const long y = static_cast<long>(pos.y);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    return x * h + y;
}

Quad3 TiledGrid3D::getTile(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _tiles.size() ? Quad3{} : _tiles[static_cast<std::size_t>(i)];
}

Quad3 TiledGrid3D::getOriginalTile(const Vec2& pos) const {
    const long i = indexOf(pos);
    return i < 0 || static_cast<std::size_t>(i) >= _originalTiles.size() ? Quad3{}
                                                                          : _originalTiles[static_cast<std::size_t>(i)];
}

void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords) {
    const long i = indexOf(pos);
    if (i >= 0 && static_cast<std::size_t>(i) < _tiles.size())
        _tiles[static_cast<std::size_t>(i)] = coords;
}

void TiledGrid3D::calculateVertexPoints() {
    const long w = static_cast<long>(_gridSize.width);
    const long h = static_cast<long>(_gridSize.height);
    _tiles.clear();
    for (long x = 0; x < w; ++x) {
        for (long y = 0; y < h; ++y) {
            // Each tile stores its own corners, so setTile can pull neighbours apart. With a 10 x
            // 10 step, tile (1, 0) spans x 10 to 20 and y 0 to 10.
            const float x1 = static_cast<float>(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = static_cast<float>(y) * _step.y;
            const float y2 = y1 + _step.y;
            _tiles.push_back(Quad3{Vec3(x1, y1, 0), Vec3(x2, y1, 0), Vec3(x1, y2, 0), Vec3(x2, y2, 0)});
        }
    }
    _originalTiles = _tiles;
}

// With a count of 2, two calls copy the tiles and a third leaves the originals alone.
void TiledGrid3D::reuse() {
    if (_reuseGrid > 0) {
        _originalTiles = _tiles;
        --_reuseGrid;
    }
}

} // namespace engine
