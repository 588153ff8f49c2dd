/*
 * Runs timed effects that bend, shake, shuffle or hide parts of a node drawn through a grid.
 * Starting an effect puts a fresh grid on the target NodeGrid, or keeps the present one while its
 * reuse count is positive. Updates then read original vertices or tiles, displace copies and write
 * them back, so frames do not build on each other. Amplitude envelopes wrap another action and set
 * its amplitude rate before passing on the time, while the two instant actions switch the node's
 * grid off or raise its reuse count. Without a usable grid, updates change nothing.
 */
#include "engine/grids/ActionGrid.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/ReverseTime.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/grids/NodeGrid.h"
#include "engine/math/MathBase.h"

namespace engine {

namespace {

constexpr float kPi = MATH_PI;

// A random offset in [-range, range); none for a range of zero or less.
float shake(int range) { return range > 0 ? static_cast<float>(std::rand() % (range * 2) - range) : 0.0f; }

// Sizes hold floats while the loops count whole cells; the cast drops any fraction.
int gridWidth(const Size& size) { return static_cast<int>(size.width); }
int gridHeight(const Size& size) { return static_cast<int>(size.height); }

// Moves every vertex of the grid, borders included, from its original place; the
// order (column by column) is the one the random effects draw their numbers in.
template <class Reshape>
void reshapeEachVertex(Grid3DAction& action, const Size& gridSize, Reshape reshape) {
    // A null here means there is no grid or one of another kind; the effect then skips the frame
    // without calling reshape.
    Grid3D* grid = action.targetGrid3D();
    if (!grid)
        return;
    // Straight through the grid's arrays (column by column, as they are
    // laid out) when the effect's size is the grid's.
    const int w = gridWidth(gridSize), h = gridHeight(gridSize);
    // A grid of w by h cells has one more vertex than cells each way: 2 x 3 cells give 3 * 4 = 12
    // vertices. Both tests must hold before the raw pointers are walked, since the loops below
    // check no bounds of their own.
    if (grid->getGridSize().equals(gridSize) &&
        grid->vertexCount() == static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1)) {
        const Vec3* original = grid->originalVertexData();
        Vec3* vertices = grid->vertexData();
        for (int i = 0; i <= w; ++i) {
            // The pointers run on across columns and are not reset per i, so j must stay the inner
            // loop to match the layout.
            for (int j = 0; j <= h; ++j, ++original, ++vertices) {
                // reshape works on a copy, which keeps the original array intact as the starting
                // point for the next frame.
                Vec3 vertex = *original;
                reshape(vertex, Vec2(static_cast<float>(i), static_cast<float>(j)));
                *vertices = vertex;
            }
        }
        // Falling through would call reshape a second time for each vertex, and the random effects
        // would draw twice as many numbers.
        return;
    }
    // Used when the node holds a grid of another size, for example a reused one: positions then go
    // through the grid's own accessors.
    for (int i = 0; i <= w; ++i) {
        for (int j = 0; j <= h; ++j) {
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            Vec3 vertex = grid->getOriginalVertex(pos);
            reshape(vertex, pos);
            grid->setVertex(pos, vertex);
        }
    }
}

// Moves every tile from its original place, column by column.
template <class Reshape>
void reshapeEachTile(TiledGrid3DAction& action, const Size& gridSize, Reshape reshape) {
    if (!action.hasGrid())
        return;
    // Tiles number one fewer than vertices along each axis, so these loops stop before the width
    // and height.
    for (int i = 0; i < gridWidth(gridSize); ++i) {
        for (int j = 0; j < gridHeight(gridSize); ++j) {
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            Quad3 coords = action.getOriginalTile(pos);
            reshape(coords);
            action.setTile(pos, coords);
        }
    }
}

// The tile order shuffled with the C library's generator, seeded unless the
// seed is "none" (all bits set).
std::vector<unsigned int> shuffledOrder(unsigned int count, unsigned int seed) {
    // srand sets the state of the whole process, so a seeded shuffle also fixes the numbers that
    // shake() draws afterwards.
    if (seed != static_cast<unsigned int>(-1))
        std::srand(seed);
    std::vector<unsigned int> order(count);
    for (unsigned int i = 0; i < count; ++i)
        order[i] = i;
    // Fisher-Yates shuffle from the back: slot i - 1 swaps with a random slot at or below it, so
    // each index stays in the list exactly once. Stopping at i > 1 keeps the modulo away from zero
    // and leaves counts of 0 and 1 alone.
    for (unsigned int i = count; i > 1; --i) {
        const unsigned int j = static_cast<unsigned int>(std::rand()) % i;
        std::swap(order[i - 1], order[j]);
    }
    return order;
}

} // namespace

// ---- GridAction -----------------------------------------------------------------------

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    ActionInterval::initWithDuration(duration);
    // Only the size is kept here; the grid itself is built in startWithTarget, when the node is
    // known.
    _gridSize = gridSize;
    return true;
}

// Wraps a copy instead of this action, so the original can still be run by itself; a failed clone
// gives null.
ActionInterval* GridAction::reverse() const {
    GridAction* copy = clone();
    return copy ? ReverseTime::create(copy) : nullptr;
}

// Decides whether the effect has a grid to work on. Each early exit for an unsuitable target or
// size leaves _gridNodeTarget null, which makes targetGrid() null and turns later updates into
// no-ops. Subclasses that prepare tile lists must call this first and then check hasGrid().
void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    if (!_gridNodeTarget) {
        log("GridAction: grid actions run only on a NodeGrid");
        return;
    }
    const Rect& area = _gridNodeTarget->getGridRect();
    // A rectangle equal to Rect::ZERO counts as not set, and the grid then keeps the area it was
    // created with. Any other rectangle needs a positive width and height.
    const bool areaSet = !area.equals(Rect::ZERO);
    if (areaSet && !(area.size.width > 0 && area.size.height > 0))
        log("GridAction: the grid node's rectangle of %g x %g covers nothing", static_cast<double>(area.size.width),
            static_cast<double>(area.size.height));
    if ((areaSet && !(area.size.width > 0 && area.size.height > 0)) ||
        !GridBase::isDrawableSize(_gridSize, tiledGrid())) {
        // Steps then change no grid.
        _gridNodeTarget = nullptr;
        return;
    }
    GridBase* current = _gridNodeTarget->getGrid();
    // A positive reuse count, raised by ReuseGrid, means the present grid stays in place and no
    // new one is made, whatever its size. reuse() is called only when the grid is active and its
    // size matches this effect.
    if (current && current->getReuseGrid() > 0) {
        if (current->isActive() && current->getGridSize().equals(_gridSize))
            current->reuse();
        return;
    }
    // The outgoing grid is switched off before setGrid replaces it.
    if (current && current->isActive())
        current->setActive(false);
    // Despite its name, getGrid() builds a new grid on each call; the override picks the kind,
    // vertex grid or tiled grid. The rectangle is applied before the grid is attached and made
    // active.
    GridBase* fresh = getGrid();
    if (fresh && areaSet)
        fresh->setGridRect(area);
    _gridNodeTarget->setGrid(fresh);
    if (fresh)
        fresh->setActive(true);
}

// Asks the node each time instead of keeping a pointer, so the action follows whatever grid the
// node holds now, even if another action has replaced it.
GridBase* GridAction::targetGrid() const { return _gridNodeTarget ? _gridNodeTarget->getGrid() : nullptr; }

GridBase* Grid3DAction::getGrid() { return Grid3D::create(_gridSize); }

// The cast gives null for a tiled grid, so a vertex effect leaves a grid of the wrong kind
// untouched.
Grid3D* Grid3DAction::targetGrid3D() const { return dynamic_cast<Grid3D*>(targetGrid()); }

// Without a Grid3D the result is the zero vector, which can't be told from a real vertex at the
// origin; callers that care test hasGrid() first.
Vec3 Grid3DAction::getVertex(const Vec2& position) const {
    auto* grid = targetGrid3D();
    return grid ? grid->getVertex(position) : Vec3::ZERO;
}

Vec3 Grid3DAction::getOriginalVertex(const Vec2& position) const {
    auto* grid = targetGrid3D();
    return grid ? grid->getOriginalVertex(position) : Vec3::ZERO;
}

// Writes are dropped silently when the node has no Grid3D.
void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex) {
    if (auto* grid = targetGrid3D())
        grid->setVertex(position, vertex);
}

GridBase* TiledGrid3DAction::getGrid() { return TiledGrid3D::create(_gridSize); }

// Gives an empty quad when the node's grid is not a tiled one.
Quad3 TiledGrid3DAction::getTile(const Vec2& position) const {
    auto* grid = dynamic_cast<TiledGrid3D*>(targetGrid());
    return grid ? grid->getTile(position) : Quad3{};
}

Quad3 TiledGrid3DAction::getOriginalTile(const Vec2& position) const {
    auto* grid = dynamic_cast<TiledGrid3D*>(targetGrid());
    return grid ? grid->getOriginalTile(position) : Quad3{};
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords) {
    if (auto* grid = dynamic_cast<TiledGrid3D*>(targetGrid()))
        grid->setTile(position, coords);
}

// ---- Waves3D, FlipX3D, FlipY3D ---------------------------------------------------------------

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    // The create functions of the effects share this pattern: build, initialise, fill in the
    // parameters, then hand over autoreleased. The result of initWithDuration is not tested
    // because GridAction's version returns true in every case.
    auto* action = new Waves3D();
    action->initWithDuration(duration, gridSize);
    action->_waves = waves;
    action->_amplitude = amplitude;
    return autoreleased(action);
}

void Waves3D::update(float time) {
    // The time term runs through _waves whole cycles from 0 to 1, and the position term repeats
    // about every 628 units of x + y (2 pi / 0.01). Because of the position term the sheet is not
    // flat at time 0 or 1 unless the amplitude rate is 0, which is what an envelope can bring
    // about.
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        v.z +=
            std::sin(kPi * time * static_cast<float>(_waves) * 2 + (v.y + v.x) * 0.01f) * _amplitude * _amplitudeRate;
    });
}

FlipX3D* FlipX3D::create(float duration) {
    auto* action = new FlipX3D();
    // One cell is enough: its four vertices are the corners, and a rigid turn keeps the sheet
    // flat.
    action->initWithDuration(duration, Size(1, 1));
    return autoreleased(action);
}

namespace {

// Half the depth a rigid turn gives: a window-wide node stays inside the
// depth range of the director's view.
constexpr float kFlipDepth = 0.5f;

} // namespace

// Half a turn about the vertical line through the middle: edge-on half way,
// mirrored at the end; the left edge comes towards the viewer.
void FlipX3D::update(float time) {
    const float angle = kPi * time;
    // Vertices (0, 0) and (1, 1) are opposite corners only because create fixes the grid at 1 x 1.
    // Originals are used so that the axis stays put during the turn.
    const float middle = (getOriginalVertex(Vec2(0, 0)).x + getOriginalVertex(Vec2(1, 1)).x) / 2.0f;
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        // For a sheet from x = 0 to 100 the middle is 50 and the left edge has dx = -50. At time
        // 0.5 it stands at x = 50 with z raised by 50 * 0.5 = 25; at time 1 it reaches x = 100
        // with z back in place.
        const float dx = v.x - middle;
        v.x = middle + dx * std::cos(angle);
        v.z -= dx * std::sin(angle) * kFlipDepth;
    });
}

FlipY3D* FlipY3D::create(float duration) {
    auto* action = new FlipY3D();
    action->initWithDuration(duration, Size(1, 1));
    return autoreleased(action);
}

// Half a turn about the horizontal line through the middle; the bottom edge
// comes towards the viewer.
void FlipY3D::update(float time) {
    const float angle = kPi * time;
    const float middle = (getOriginalVertex(Vec2(0, 0)).y + getOriginalVertex(Vec2(1, 1)).y) / 2.0f;
    // Same turn as FlipX3D with y in place of x: the lower edge has a negative dy, so subtracting
    // the sine term raises its z.
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        const float dy = v.y - middle;
        v.y = middle + dy * std::cos(angle);
        v.z -= dy * std::sin(angle) * kFlipDepth;
    });
}

// ---- Lens3D, Ripple3D, Shaky3D --------------------------------------------------------------

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius) {
    auto* action = new Lens3D();
    action->initWithDuration(duration, gridSize);
    action->_position = position;
    action->_radius = radius;
    return autoreleased(action);
}

// The lens strength and the concave flag are not arguments of create, so they have to be carried
// over by hand.
Lens3D* Lens3D::clone() const {
    Lens3D* copy = create(_duration, _gridSize, _position, _radius);
    copy->_lensEffect = _lensEffect;
    copy->_concave = _concave;
    return copy;
}

// Setting the same position again leaves _dirty alone, which spares a pass over all vertices in
// the next update.
void Lens3D::setPosition(const Vec2& position) {
    if (!position.equals(_position)) {
        _position = position;
        _dirty = true;
    }
}

void Lens3D::update(float) {
    // The lens only changes when it moves.
    if (!_dirty)
        return;
    // Each pass starts from the original vertices, so moving the lens also flattens the places it
    // has left.
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        // The height added is R * ((R - d) / R)^e * e, with R the radius, d the distance from the
        // centre and e the lens effect. With R = 100, d = 50 and e = 0.7 that is 100 * 0.5^0.7,
        // about 61.6, times 0.7, about 43. Vertices at or beyond the radius keep their original
        // place.
        Vec2 vect = _position - Vec2(v.x, v.y);
        float r = vect.length();
        if (r < _radius) {
            r = _radius - r;
            float preLog = r / _radius;
            // The logarithm of zero is minus infinity; a small positive ratio keeps the result
            // finite.
            if (preLog == 0)
                preLog = 0.001f;
            const float l = std::log(preLog) * _lensEffect;
            const float newR = std::exp(l) * _radius;
            // A vertex exactly at the centre gives a zero vector with no direction to normalise,
            // so it is left as it is.
            if (vect.length() > 0) {
                vect.normalize();
                const Vec2 newVect = vect * newR;
                v.z += (_concave ? -1.0f : 1.0f) * newVect.length() * _lensEffect;
            }
        }
    });
    // Later updates return at once until setPosition moves the lens.
    _dirty = false;
}

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius, unsigned int waves,
                           float amplitude) {
    auto* action = new Ripple3D();
    action->initWithDuration(duration, gridSize);
    action->_position = position;
    action->_radius = radius;
    action->_waves = waves;
    action->_amplitude = amplitude;
    return autoreleased(action);
}

Ripple3D* Ripple3D::clone() const { return create(_duration, _gridSize, _position, _radius, _waves, _amplitude); }

void Ripple3D::update(float time) {
    // r is turned from the distance to the centre into the distance in from the rim, so the phase
    // grows inwards and crests travel outwards as time runs, about 63 units apart (2 pi / 0.1).
    // The squared rate fades them towards the rim: half way out it is 0.5 * 0.5 = 0.25. A radius
    // of zero matches no vertex, so nothing is divided by it.
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        float r = (_position - Vec2(v.x, v.y)).length();
        if (r < _radius) {
            r = _radius - r;
            const float rate = std::pow(r / _radius, 2.0f);
            v.z +=
                std::sin(time * kPi * static_cast<float>(_waves) * 2 + r * 0.1f) * _amplitude * _amplitudeRate * rate;
        }
    });
}

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    auto* action = new Shaky3D();
    action->initWithDuration(duration, gridSize);
    action->_randrange = range;
    action->_shakeZ = shakeZ;
    return autoreleased(action);
}

void Shaky3D::update(float) {
    // New random offsets are added to the original place on each update, so vertices jitter within
    // the range and do not drift. A range of zero or less leaves them in place.
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        v.x += shake(_randrange);
        v.y += shake(_randrange);
        if (_shakeZ)
            v.z += shake(_randrange);
    });
}

// ---- Liquid, Waves, Twirl, PageTurn3D -----------------------------------------------------

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    auto* action = new Liquid();
    action->initWithDuration(duration, gridSize);
    action->_waves = waves;
    action->_amplitude = amplitude;
    return autoreleased(action);
}

// Each coordinate follows a wave along the other, so straight lines curve
// like a reflection on water; the border stays in place.
void Liquid::update(float time) {
    if (!hasGrid())
        return;
    const float phase = time * kPi * static_cast<float>(_waves) * 2;
    const float amplitude = _amplitude * _amplitudeRate;
    // Starting at 1 and stopping before the last index picks the inner vertices only: a 4 x 3 grid
    // moves 3 * 2 = 6 of them, and a grid one cell wide or high moves none. reshapeEachVertex
    // would move the border too.
    for (int i = 1; i < gridWidth(_gridSize); ++i) {
        for (int j = 1; j < gridHeight(_gridSize); ++j) {
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            const Vec3 original = getOriginalVertex(pos);
            Vec3 v = original;
            // Both waves read the original coordinates, so the shift in x does not feed into the
            // one in y.
            v.x += std::sin(phase + original.y * 0.01f) * amplitude;
            v.y += std::sin(phase + original.x * 0.01f) * amplitude;
            setVertex(pos, v);
        }
    }
}

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                     bool vertical) {
    auto* action = new Waves();
    action->initWithDuration(duration, gridSize);
    action->_waves = waves;
    action->_amplitude = amplitude;
    action->_horizontal = horizontal;
    action->_vertical = vertical;
    return autoreleased(action);
}

Waves* Waves::clone() const { return create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical); }

void Waves::update(float time) {
    // The vertical flag moves x by a wave along y, and the horizontal flag moves y by a wave along
    // x. With both set, the second sine reads the x that the first has already shifted, so
    // swapping the two steps would change the shape.
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2&) {
        const float phase = time * kPi * static_cast<float>(_waves) * 2;
        if (_vertical)
            v.x = v.x + std::sin(phase + v.y * 0.01f) * _amplitude * _amplitudeRate;
        if (_horizontal)
            v.y = v.y + std::sin(phase + v.x * 0.01f) * _amplitude * _amplitudeRate;
    });
}

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls, float amplitude) {
    auto* action = new Twirl();
    action->initWithDuration(duration, gridSize);
    action->_position = position;
    action->_twirls = twirls;
    action->_amplitude = amplitude;
    return autoreleased(action);
}

Twirl* Twirl::clone() const { return create(_duration, _gridSize, _position, _twirls, _amplitude); }

void Twirl::update(float time) {
    const Vec2 c = _position;
    reshapeEachVertex(*this, _gridSize, [&](Vec3& v, const Vec2& pos) {
        // The swing grows with the distance from the grid's middle counted in cells, while the
        // rotation below is about _position in vertex coordinates. The two centres need not
        // coincide.
        const Vec2 avg(pos.x - _gridSize.width / 2.0f, pos.y - _gridSize.height / 2.0f);
        const float r = avg.length();
        const float amp = 0.1f * _amplitude * _amplitudeRate;
        // cos(pi / 2 + x) equals -sin(x), so the angle is zero, apart from rounding, at time 0 and
        // 1 and swings both ways in between. With one twirl, amplitude and rate 1 and time 0.25, a
        // vertex 5 cells out turns by 5 * -1 * 0.1 = -0.5 radians.
        const float a = r * std::cos(kPi / 2.0f + time * kPi * static_cast<float>(_twirls) * 2) * amp;
        // A plain rotation by a about c: the distance to the centre stays the same and only the
        // direction changes.
        const Vec2 d(std::sin(a) * (v.y - c.y) + std::cos(a) * (v.x - c.x),
                     std::cos(a) * (v.y - c.y) - std::sin(a) * (v.x - c.x));
        v.x = c.x + d.x;
        v.y = c.y + d.y;
    });
}

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize) {
    auto* action = new PageTurn3D();
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// The page curls up from its bottom right corner round a cylinder whose
// axis, a line across the page at right angles to the diagonal, sweeps from
// that corner past the top left one: behind the axis the page lies flat,
// over the cylinder it lifts and turns, past half a turn it lies upside down
// on top. At the end the whole page is turned away beyond its top left.
void PageTurn3D::update(float time) {
    if (!hasGrid())
        return;
    // The geometry comes from original corners, so the fold depends on time alone and not on the
    // previous frame.
    const Vec3 bottomLeft = getOriginalVertex(Vec2(0, 0));
    const Vec3 topRight = getOriginalVertex(Vec2(_gridSize.width, _gridSize.height));
    const Vec2 topLeft(bottomLeft.x, topRight.y);
    Vec2 along(topRight.x - bottomLeft.x, bottomLeft.y - topRight.y); // towards the bottom right
    const float length = along.length();
    // A grid without extent has no diagonal; the division below would fail.
    if (length <= 0.0f)
        return;
    along = along * (1.0f / length);
    const float radius = length / 12.0f;
    const float halfTurn = kPi * radius;
    // The axis starts at the bottom right corner and ends half a turn's arc beyond the top left,
    // so that even the top left corner is fully turned at time 1. For a diagonal of 1200 the
    // radius is 100, the half turn about 314, and the axis runs from 1200 to about -314, passing
    // 443 at time 0.5.
    const float axis = length - time * (length + halfTurn);
    reshapeEachVertex(*this, _gridSize, [&](Vec3& p, const Vec2&) {
        // Position along the diagonal: 0 at the top left and length at the bottom right. Only this
        // component and z change, so points slide along the diagonal and keep their place across
        // it.
        const float s = (Vec2(p.x, p.y) - topLeft).dot(along);
        const float past = s - axis;
        if (past <= 0.0f)
            return;
        float moved = 0.0f, lift = 0.0f;
        if (past < halfTurn) {
            // The paper does not stretch: the length past the axis becomes an arc on the cylinder.
            // A quarter turn puts the point one radius beyond the axis and one radius up.
            const float angle = past / radius;
            moved = axis + radius * std::sin(angle) - s;
            lift = radius * (1.0f - std::cos(angle));
        } else {
            // Past half a turn the rest lies straight back over the page. With a half turn of 314,
            // a point 414 past the axis ends up 100 behind it. At exactly half a turn both
            // branches give the same place and a lift of two radii, so the sheet has no tear.
            moved = axis - (past - halfTurn) - s;
            lift = 2.0f * radius;
        }
        p.x += along.x * moved;
        p.y += along.y * moved;
        // A quarter of the real height: the page stays clear of the eye.
        p.z += lift / 4.0f;
    });
}

// ---- ShakyTiles3D, ShatteredTiles3D --------------------------------------------------------

namespace {

// Each corner gets its own offsets, so a tile is distorted as well as moved, and neighbouring
// tiles come apart at their edges.
void shakeQuad(Quad3& coords, int range, bool z) {
    for (Vec3* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
        corner->x += shake(range);
        corner->y += shake(range);
        if (z)
            corner->z += shake(range);
    }
}

} // namespace

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    auto* action = new ShakyTiles3D();
    action->initWithDuration(duration, gridSize);
    action->_randrange = range;
    action->_shakeZ = shakeZ;
    return autoreleased(action);
}

void ShakyTiles3D::update(float) {
    // Drawn anew from the original tiles on each update, so the tiles tremble for the whole
    // duration.
    reshapeEachTile(*this, _gridSize, [&](Quad3& coords) { shakeQuad(coords, _randrange, _shakeZ); });
}

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ) {
    auto* action = new ShatteredTiles3D();
    action->initWithDuration(duration, gridSize);
    action->_randrange = range;
    action->_shatterZ = shatterZ;
    return autoreleased(action);
}

void ShatteredTiles3D::update(float) {
    // The offsets are drawn once and then kept; a second pass would replace them with others and
    // make the tiles tremble like ShakyTiles3D.
    if (_once)
        return;
    reshapeEachTile(*this, _gridSize, [&](Quad3& coords) { shakeQuad(coords, _randrange, _shatterZ); });
    _once = true;
}

// ---- ShuffleTiles -----------------------------------------------------------------------

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    auto* action = new ShuffleTiles();
    action->initWithDuration(duration, gridSize);
    action->_seed = seed;
    return autoreleased(action);
}

// Gives the way from a tile to its shuffled place, in tiles. Tiles are numbered column by column:
// with h = 3, tile (1, 2) has index 5, and if the order holds 7 there, the target is (7 / 3, 7 %
// 3) = (2, 1) and the delta (1, -1). An index outside the order, as before the first start, gives
// zero.
Size ShuffleTiles::getDelta(const Size& pos) const {
    const int h = gridHeight(_gridSize);
    const long idx = static_cast<long>(pos.width) * h + static_cast<long>(pos.height);
    if (h <= 0 || idx < 0 || static_cast<std::size_t>(idx) >= _tilesOrder.size())
        return Size::ZERO;
    const unsigned int to = _tilesOrder[static_cast<std::size_t>(idx)];
    return Size(static_cast<float>(to / static_cast<unsigned int>(h)) - pos.width,
                static_cast<float>(to % static_cast<unsigned int>(h)) - pos.height);
}

void ShuffleTiles::startWithTarget(Node* target) {
    // The base call must come first, since it installs the grid that hasGrid() looks for. The
    // lists are then cleared even when there is no grid, so nothing from an earlier run is left.
    TiledGrid3DAction::startWithTarget(target);
    _tilesOrder.clear();
    _tiles.clear();
    if (!hasGrid())
        return;
    const int w = gridWidth(_gridSize);
    const int h = gridHeight(_gridSize);
    // Must be filled before the loop, because getDelta reads it.
    _tilesOrder = shuffledOrder(static_cast<unsigned int>(std::max(0, w * h)), _seed);
    _tiles.clear();
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const Vec2 start(static_cast<float>(i), static_cast<float>(j));
            _tiles.push_back(Tile{start, start, getDelta(Size(start.x, start.y))});
        }
    }
}

void ShuffleTiles::update(float time) {
    if (!hasGrid())
        return;
    const Vec2 step = targetGrid() ? targetGrid()->getStep() : Vec2::ZERO;
    // k counts in the same column by column order in which startWithTarget filled _tiles; changing
    // one loop without the other would pair tiles with the wrong deltas.
    std::size_t k = 0;
    for (int i = 0; i < gridWidth(_gridSize); ++i) {
        for (int j = 0; j < gridHeight(_gridSize); ++j, ++k) {
            if (k >= _tiles.size())
                return;
            Tile& tile = _tiles[k];
            // From here position holds the offset from the start in tiles, not a place in the
            // grid.
            tile.position = Vec2(tile.delta.width, tile.delta.height) * time;
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            Quad3 coords = getOriginalTile(pos);
            // Offsets are cut to whole units: a delta of 3 tiles at time 0.5 with a step of 25
            // gives 37.5, used as 37.
            const float dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
            const float dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
            for (Vec3* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
                corner->x += dx;
                corner->y += dy;
            }
            setTile(pos, coords);
        }
    }
}

// ---- fade-out tiles -------------------------------------------------------------------------

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize) {
    auto* action = new FadeOutTRTiles();
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// Tells update how much of a tile is left: 1 or more shows it whole, 0 hides it, and values
// between shrink it. The front is where x + y equals (width + height) * time. On a 10 x 10 grid at
// time 0.5 that sum is 10, so tile (4, 4) gets (8 / 10)^6, about 0.26, and tiles with a sum of 10
// or more are still whole.
float FadeOutTRTiles::testFunc(const Size& pos, float time) {
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * time;
    // At time 0 the front has no extent; returning 1 shows all tiles and avoids a division by
    // zero.
    if (n.x + n.y == 0.0f)
        return 1.0f;
    return std::pow((pos.width + pos.height) / (n.x + n.y), 6.0f);
}

void FadeOutTRTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

// An empty quad covers no area. The original tile stays in the grid, so turnOnTile can bring it
// back.
void FadeOutTRTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3{}); }

// Pulls the corners towards the tile's centre by the same share on each side: distance 1 leaves
// the tile whole, 0.5 cuts a quarter of the step from each side, and near 0 the corners almost
// meet.
void FadeOutTRTiles::transformTile(const Vec2& pos, float distance) {
    Quad3 coords = getOriginalTile(pos);
    const Vec2 step = targetGrid() ? targetGrid()->getStep() : Vec2::ZERO;
    const float dx = (step.x / 2) * (1.0f - distance);
    const float dy = (step.y / 2) * (1.0f - distance);
    coords.bl.x += dx;
    coords.bl.y += dy;
    coords.br.x -= dx;
    coords.br.y += dy;
    coords.tl.x += dx;
    coords.tl.y -= dy;
    coords.tr.x -= dx;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

void FadeOutTRTiles::update(float time) {
    if (!hasGrid())
        return;
    // Each tile is set again on each update from time alone, so the effect also works when time
    // runs backwards. The fade-outs below differ in testFunc, and FadeOutUpTiles also in
    // transformTile.
    for (int i = 0; i < gridWidth(_gridSize); ++i) {
        for (int j = 0; j < gridHeight(_gridSize); ++j) {
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            const float distance = testFunc(Size(pos.x, pos.y), time);
            // The exact test is met by the tile at (0, 0), whose ratio is 0 as soon as time is
            // above 0.
            if (distance == 0)
                turnOffTile(pos);
            else if (distance < 1)
                transformTile(pos, distance);
            else
                turnOnTile(pos);
        }
    }
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize) {
    auto* action = new FadeOutBLTiles();
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// The ratio is the other way up from FadeOutTRTiles, so fading starts at the far corner and the
// front moves back towards (0, 0). On a 10 x 10 grid at time 0.5, tile (9, 9) gets (10 / 18)^6,
// about 0.03, while tiles with a sum of 10 or less are whole.
float FadeOutBLTiles::testFunc(const Size& pos, float time) {
    const Vec2 n = Vec2(_gridSize.width, _gridSize.height) * (1.0f - time);
    // The sum is the divisor here, so the tile at (0, 0) needs a fixed answer; 1 counts as whole.
    if (pos.width + pos.height == 0)
        return 1.0f;
    return std::pow((n.x + n.y) / (pos.width + pos.height), 6.0f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    auto* action = new FadeOutUpTiles();
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// Depends on the row alone, so a whole row fades together, starting with row 0. With 10 rows at
// time 0.5 the front is at 5, and row 4 gets (4 / 5)^6, about 0.26.
float FadeOutUpTiles::testFunc(const Size& pos, float time) {
    const float n = _gridSize.height * time;
    if (n == 0.0f)
        return 1.0f;
    return std::pow(pos.height / n, 6.0f);
}

// Only the height shrinks, towards the tile's middle line; tiles keep their full width and close
// like slats.
void FadeOutUpTiles::transformTile(const Vec2& pos, float distance) {
    Quad3 coords = getOriginalTile(pos);
    const Vec2 step = targetGrid() ? targetGrid()->getStep() : Vec2::ZERO;
    const float dy = (step.y / 2) * (1.0f - distance);
    coords.bl.y += dy;
    coords.br.y += dy;
    coords.tl.y -= dy;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize) {
    auto* action = new FadeOutDownTiles();
    action->initWithDuration(duration, gridSize);
    return autoreleased(action);
}

// Fades from the highest row down, as the front falls from the full height to 0. With 10 rows at
// time 0.5, row 8 gets (5 / 8)^6, about 0.06. Row 0 would divide by zero and is given 1.
float FadeOutDownTiles::testFunc(const Size& pos, float time) {
    const float n = _gridSize.height * (1.0f - time);
    if (pos.height == 0)
        return 1.0f;
    return std::pow(n / pos.height, 6.0f);
}

// ---- TurnOffTiles ----------------------------------------------------------------------------

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize) { return create(duration, gridSize, 0); }

// The overload without a seed passes 0, which is a real seed: shuffledOrder then restarts the
// generator and gives the same order on each run for a given tile count. Pass all bits set to go
// on with the current random sequence.
TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    auto* action = new TurnOffTiles();
    action->initWithDuration(duration, gridSize);
    action->_seed = seed;
    return autoreleased(action);
}

void TurnOffTiles::turnOnTile(const Vec2& pos) { setTile(pos, getOriginalTile(pos)); }

void TurnOffTiles::turnOffTile(const Vec2& pos) { setTile(pos, Quad3{}); }

void TurnOffTiles::startWithTarget(Node* target) {
    // The grid has to be in place before hasGrid() is asked, and the order is drawn anew on each
    // start.
    TiledGrid3DAction::startWithTarget(target);
    _tilesOrder.clear();
    if (!hasGrid())
        return;
    const int count = std::max(0, gridWidth(_gridSize) * gridHeight(_gridSize));
    _tilesOrder = shuffledOrder(static_cast<unsigned int>(count), _seed);
}

void TurnOffTiles::update(float time) {
    if (!hasGrid())
        return;
    const int h = gridHeight(_gridSize);
    // The height is the divisor that turns a tile number back into column and row.
    if (h <= 0)
        return;
    // The first part of the shuffled order is off: of 100 tiles at time 0.25, the first 25. The
    // others are turned on explicitly, so an earlier time brings tiles back.
    const auto off = static_cast<std::size_t>(time * static_cast<float>(_tilesOrder.size()));
    for (std::size_t i = 0; i < _tilesOrder.size(); ++i) {
        const unsigned int t = _tilesOrder[i];
        // Undoes the column by column numbering: with h = 3, number 7 is column 2, row 1.
        const Vec2 pos(static_cast<float>(t / static_cast<unsigned int>(h)),
                       static_cast<float>(t % static_cast<unsigned int>(h)));
        if (i < off)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

// ---- WavesTiles3D, JumpTiles3D ----------------------------------------------------------------

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    auto* action = new WavesTiles3D();
    action->initWithDuration(duration, gridSize);
    action->_waves = waves;
    action->_amplitude = amplitude;
    return autoreleased(action);
}

void WavesTiles3D::update(float time) {
    reshapeEachTile(*this, _gridSize, [&](Quad3& coords) {
        // One height, taken at the bottom left corner, serves all four corners, so each tile stays
        // flat and steps form between neighbours. It replaces z, whereas JumpTiles3D adds to it.
        const float z = std::sin(time * kPi * static_cast<float>(_waves) * 2 + (coords.bl.y + coords.bl.x) * 0.01f) *
                        _amplitude * _amplitudeRate;
        coords.bl.z = coords.br.z = coords.tl.z = coords.tr.z = z;
    });
}

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude) {
    auto* action = new JumpTiles3D();
    action->initWithDuration(duration, gridSize);
    action->_jumps = numberOfJumps;
    action->_amplitude = amplitude;
    return autoreleased(action);
}

void JumpTiles3D::update(float time) {
    if (!hasGrid())
        return;
    // Each jump is one full sine cycle, so a tile goes as far below its place as above it. With
    // one jump at time 0.25, tiles with an even i + j stand at plus the amplitude and the others
    // at minus.
    const float phase = time * kPi * static_cast<float>(_jumps) * 2;
    const float sinz = std::sin(phase) * _amplitude * _amplitudeRate;
    const float sinz2 = std::sin(phase + kPi) * _amplitude * _amplitudeRate;
    for (int i = 0; i < gridWidth(_gridSize); ++i) {
        for (int j = 0; j < gridHeight(_gridSize); ++j) {
            const Vec2 pos(static_cast<float>(i), static_cast<float>(j));
            Quad3 coords = getOriginalTile(pos);
            // Neighbouring tiles jump in opposite phase.
            const float z = (i + j) % 2 == 0 ? sinz : sinz2;
            coords.bl.z += z;
            coords.br.z += z;
            coords.tl.z += z;
            coords.tr.z += z;
            setTile(pos, coords);
        }
    }
}

// ---- SplitRows, SplitCols ---------------------------------------------------------------------

SplitRows* SplitRows::create(float duration, unsigned int rows) {
    auto* action = new SplitRows();
    // The grid is one tile wide, so each row is a single quad that moves as a whole.
    action->initWithDuration(duration, Size(1, static_cast<float>(rows)));
    action->_rows = rows;
    return autoreleased(action);
}

void SplitRows::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Taken once per start, so the distance travelled stays the same for the whole run even if the
    // window changes size.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitRows::update(float time) {
    if (!hasGrid())
        return;
    // At time 1 each row has moved by a full window width. With a width of 800 and time 0.25, row
    // 0 stands 200 to the left and row 1 200 to the right.
    for (int j = 0; j < gridHeight(_gridSize); ++j) {
        const Vec2 pos(0, static_cast<float>(j));
        Quad3 coords = getOriginalTile(pos);
        // Alternate rows leave to opposite sides.
        const float dx = (j % 2 == 0 ? -1.0f : 1.0f) * _winSize.width * time;
        coords.bl.x += dx;
        coords.br.x += dx;
        coords.tl.x += dx;
        coords.tr.x += dx;
        setTile(pos, coords);
    }
}

SplitCols* SplitCols::create(float duration, unsigned int cols) {
    auto* action = new SplitCols();
    // The grid is one tile high, so each column is a single quad.
    action->initWithDuration(duration, Size(static_cast<float>(cols), 1));
    action->_cols = cols;
    return autoreleased(action);
}

void SplitCols::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Read at the start for the same reason as in SplitRows; here the height is the distance to
    // travel.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitCols::update(float time) {
    if (!hasGrid())
        return;
    for (int i = 0; i < gridWidth(_gridSize); ++i) {
        const Vec2 pos(static_cast<float>(i), 0);
        Quad3 coords = getOriginalTile(pos);
        // Even columns move towards smaller y and odd ones towards larger y, by the full window
        // height at time 1.
        const float dy = (i % 2 == 0 ? -1.0f : 1.0f) * _winSize.height * time;
        coords.bl.y += dy;
        coords.br.y += dy;
        coords.tl.y += dy;
        coords.tr.y += dy;
        setTile(pos, coords);
    }
}

// ---- amplitude envelopes --------------------------------------------------------------------

bool AmplitudeEnvelope::initWithAction(ActionInterval* action, float duration) {
    if (!action)
        return false;
    ActionInterval::initWithDuration(duration);
    assignRetained(_other, action);
    return true;
}

AmplitudeEnvelope::~AmplitudeEnvelope() {
    // _other is still null when initWithAction has refused its argument.
    if (_other)
        _other->release();
}

// The wrapped action is started, stepped and stopped from here on the same target, so it must not
// be run separately as well.
void AmplitudeEnvelope::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _other->startWithTarget(target);
}

void AmplitudeEnvelope::stop() {
    _other->stop();
    ActionInterval::stop();
}

void AmplitudeEnvelope::update(float time) {
    // The rate has to be set before the wrapped update, which reads it for this same frame. _rate
    // bends the curve: an envelope of 0.5 with a rate of 2 gives an amplitude rate of 0.25, and a
    // rate of 1 leaves it unchanged.
    _other->setAmplitudeRate(std::pow(envelope(time), _rate));
    _other->update(time);
}

// Defines create, clone and reverse for one envelope class; Reversed names the class that
// reverse() builds. Clone and reverse make a new inner action first and return null if that fails,
// so two envelopes do not share one inner action here. The duration goes through create, while
// _rate is copied afterwards.
#define ENGINE_DEFINE_AMPLITUDE_ENVELOPE(Name, Reversed)                                                               \
    Name* Name::create(ActionInterval* action, float duration) {                                                       \
        auto* made = new Name();                                                                                       \
        if (!made->initWithAction(action, duration)) {                                                                 \
            delete made;                                                                                               \
            return nullptr;                                                                                            \
        }                                                                                                              \
        return autoreleased(made);                                                                                     \
    }                                                                                                                  \
    Name* Name::clone() const {                                                                                        \
        ActionInterval* inner = _other->clone();                                                                       \
        Name* copy = inner ? create(inner, _duration) : nullptr;                                                       \
        if (copy)                                                                                                      \
            copy->_rate = _rate;                                                                                       \
        return copy;                                                                                                   \
    }                                                                                                                  \
    AmplitudeEnvelope* Name::reverse() const {                                                                         \
        ActionInterval* inner = _other->reverse();                                                                     \
        AmplitudeEnvelope* reversed = inner ? Reversed::create(inner, _duration) : nullptr;                            \
        if (reversed)                                                                                                  \
            reversed->setRate(_rate);                                                                                  \
        return reversed;                                                                                               \
    }

// Played backwards, a growing amplitude is a shrinking one, so the first two name each other. The
// third rises and falls symmetrically and is its own reverse.
ENGINE_DEFINE_AMPLITUDE_ENVELOPE(AccelAmplitude, DeccelAmplitude)
ENGINE_DEFINE_AMPLITUDE_ENVELOPE(DeccelAmplitude, AccelAmplitude)
ENGINE_DEFINE_AMPLITUDE_ENVELOPE(AccelDeccelAmplitude, AccelDeccelAmplitude)
#undef ENGINE_DEFINE_AMPLITUDE_ENVELOPE

float AccelAmplitude::envelope(float time) const { return time; }
// Full amplitude at the start and none at the end, which brings a wave effect to rest.
float DeccelAmplitude::envelope(float time) const { return 1.0f - time; }
// Up to full amplitude half way, and back down.
float AccelDeccelAmplitude::envelope(float time) const { return time < 0.5f ? 2.0f * time : 2.0f - 2.0f * time; }

// ---- StopGrid, ReuseGrid ------------------------------------------------------------------------

StopGrid* StopGrid::create() { return autoreleased(new StopGrid()); }

// Only switches the grid off; it stays attached to the node. A target that is no NodeGrid, or has
// no active grid, is left alone.
void StopGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    GridBase* grid = node ? node->getGrid() : nullptr;
    if (grid && grid->isActive())
        grid->setActive(false);
}

ReuseGrid* ReuseGrid::create(int times) {
    auto* action = new ReuseGrid();
    action->_times = times;
    return autoreleased(action);
}

// Adds to the count instead of setting it, so several of these in a row add up: a count of 1 and
// _times of 2 give 3. GridAction::startWithTarget reads the count when the next effect starts, so
// this has to run before that effect and while the grid is still active.
void ReuseGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    auto* node = dynamic_cast<NodeGrid*>(target);
    GridBase* grid = node ? node->getGrid() : nullptr;
    if (grid && grid->isActive())
        grid->setReuseGrid(grid->getReuseGrid() + _times);
}

} // namespace engine
