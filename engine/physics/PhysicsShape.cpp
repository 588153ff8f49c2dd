/*
 * Wraps Chipmunk shapes as engine shapes and keeps their mass, moment, material and collision
 * filter in step. Each create call builds an object and runs an init step that checks the input,
 * stores geometry and material, and then adds Chipmunk shapes; solid shapes finish by deriving
 * mass and moment from their area. The Chipmunk shapes start on a shared static body and move to a
 * real one through setBody. Later changes take two paths: mass, density and moment setters report
 * the difference to the owning body, while friction, restitution and filter setters rewrite every
 * Chipmunk shape held.
 */
#include "engine/physics/PhysicsShape.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using physics_helper::accept;
using physics_helper::finite;
using physics_helper::fromCp;
using physics_helper::toCp;

namespace {

// Shapes not on a body hang here; never added to a space.
cpBody* sharedBody() {
    // Created on the first call and kept for the whole run, so a shape can be moved back here at
    // any time.
    static cpBody* body = cpBodyNewStatic();
    return body;
}

// One bad coordinate rejects the whole list. An empty list passes, so callers test the pointer and
// the count themselves.
bool finitePoints(const Vec2* points, int count) {
    for (int i = 0; i < count; ++i)
        if (!finite(points[i]))
            return false;
    return true;
}

// The convex hull of the points, counter-clockwise.
std::vector<cpVect> hullOf(const Vec2* points, int count, const Vec2& offset) {
    std::vector<cpVect> verts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        verts[i] = toCp(points[i] + offset);
    // Every point may lie on the hull, so the buffer starts at full size and is cut to the number
    // found. The four corners of a square plus its centre go in as 5 points and come out as 4;
    // points on one line leave fewer than 3, which callers use to detect a polygon without area.
    std::vector<cpVect> hull(verts.size());
    int n = cpConvexHull(count, verts.data(), hull.data(), nullptr, 0.0);
    hull.resize(static_cast<std::size_t>(n));
    return hull;
}

// Settles ownership for the create functions. A failed init deletes the object at once and yields
// null; a good one goes to the autorelease pool, so a caller that wants to keep it must retain it.
template <class T>
T* finish(T* shape, bool ok) {
    if (!ok) {
        delete shape;
        return nullptr;
    }
    shape->autorelease();
    return shape;
}

} // namespace

// cpShapeFree does not take a shape out of a space, so the shapes must have left theirs before
// this runs.
PhysicsShape::~PhysicsShape() {
    for (cpShape* shape : _cpShapes)
        cpShapeFree(shape);
}

bool PhysicsShape::init(Type type) {
    _type = type;
    return true;
}

// The user data leads from a Chipmunk shape back to this object. The new shape gets its friction,
// elasticity and filter here, which is why the init methods store _material before calling this.
void PhysicsShape::addCPShape(cpShape* shape) {
    cpShapeSetUserData(shape, this);
    _cpShapes.push_back(shape);
    updateCPShapes();
}

void PhysicsShape::updateCPShapes() {
    // Going through uint32_t keeps the bit pattern of negative ints: a mask of -1 becomes
    // 0xFFFFFFFF, all bits set, and a group of -1 gets the same value whether cpGroup is 32 or 64
    // bits wide.
    const cpShapeFilter filter =
        cpShapeFilterNew(static_cast<cpGroup>(static_cast<uint32_t>(_group)), static_cast<uint32_t>(_categoryBitmask),
                         static_cast<uint32_t>(_collisionBitmask));
    for (cpShape* shape : _cpShapes) {
        cpShapeSetElasticity(shape, _material.restitution);
        cpShapeSetFriction(shape, _material.friction);
        cpShapeSetFilter(shape, filter);
    }
}

// The order matters: the default moment reads _mass, and _mass needs the area. Density 2 on area 3
// gives mass 6. Geometry must be stored beforehand, and no body is told, since the init methods
// call this before the shape has one.
void PhysicsShape::setArea(float area) {
    _area = area;
    _mass = _material.density * _area;
    _moment = calculateDefaultMoment();
}

// A null body sends the shapes back to the shared one. Chipmunk refuses to change the body of a
// shape that is in a space, so the shapes must be removed from it first.
void PhysicsShape::setBody(PhysicsBody* body) {
    _body = body;
    cpBody* target = body ? body->getCPBody() : sharedBody();
    for (cpShape* shape : _cpShapes)
        cpShapeSetBody(shape, target);
}

// Fixes the moment by hand: from then on _momentSet stops mass and density changes from
// recalculating it. NaN fails both halves of the first test, and a rejected value changes nothing.
void PhysicsShape::setMoment(float moment) {
    if (!accept(finite(moment) || moment == PHYSICS_INFINITY, "PhysicsShape::setMoment",
                "a moment that is not a number") ||
        !accept(moment >= 0.0f, "PhysicsShape::setMoment", "a negative moment"))
        return;
    const float delta = moment - _moment;
    _moment = moment;
    _momentSet = true;
    if (_body)
        _body->shapeMassChanged(this, 0.0f, delta);
}

// Works back to the density so that the two agree: mass 6 on area 3 gives density 2. Without an
// area the density becomes 0, which avoids a division by zero.
void PhysicsShape::setMass(float mass) {
    if (!accept(finite(mass) && mass >= 0.0f, "PhysicsShape::setMass", "a mass that is negative or not finite"))
        return;
    const float oldMass = _mass;
    const float oldMoment = _moment;
    _mass = mass;
    _material.density = _area > 0.0f ? mass / _area : 0.0f;
    if (!_momentSet)
        _moment = calculateDefaultMoment();
    // The body receives differences, not totals, so the old values had to be saved before they
    // were overwritten. With a moment set by hand the second difference is 0.
    if (_body)
        _body->shapeMassChanged(this, _mass - oldMass, _moment - oldMoment);
}

// The reverse of setMass: mass follows from density. Going from density 2 to 5 on area 3 raises
// the mass from 6 to 15, and the body is told 9.
void PhysicsShape::setDensity(float density) {
    if (!accept(finite(density) && density >= 0.0f, "PhysicsShape::setDensity",
                "a density that is negative or not finite"))
        return;
    _material.density = density;
    const float oldMass = _mass;
    const float oldMoment = _moment;
    _mass = density * _area;
    if (!_momentSet)
        _moment = calculateDefaultMoment();
    if (_body)
        _body->shapeMassChanged(this, _mass - oldMass, _moment - oldMoment);
}

void PhysicsShape::setRestitution(float restitution) {
    if (!accept(finite(restitution), "PhysicsShape::setRestitution", "a value that is not finite"))
        return;
    _material.restitution = restitution;
    updateCPShapes();
}

void PhysicsShape::setFriction(float friction) {
    if (!accept(finite(friction), "PhysicsShape::setFriction", "a value that is not finite"))
        return;
    _material.friction = friction;
    updateCPShapes();
}

// Each setter checks its own value, so one rejected value does not stop the other two. The density
// step also replaces a mass given earlier through setMass.
void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    setDensity(material.density);
    setRestitution(material.restitution);
    setFriction(material.friction);
}

// Takes a world point. The query returns a signed distance, negative inside and 0 on the outline,
// so the outline counts as contained.
bool PhysicsShape::containsPoint(const Vec2& point) const {
    if (!finite(point))
        return false;
    for (cpShape* shape : _cpShapes) {
        // The query reads world geometry cached in the shape; this refreshes it from the body's
        // present position and angle.
        cpShapeCacheBB(shape);
        if (cpShapePointQuery(shape, toCp(point), nullptr) <= 0.0)
            return true;
    }
    return false;
}

// Moves the points in place so that their centre lands on the given one. The old centre is read
// once before the loop, since it would shift as points change. With the old centre at (2, 3) and a
// target of (0, 0), the point (5, 3) becomes (3, 0).
void PhysicsShape::recenterPoints(Vec2* points, int count, const Vec2& center) {
    if (!points || count <= 0)
        return;
    const Vec2 from = getPolyonCenter(points, count);
    for (int i = 0; i < count; ++i)
        points[i] = points[i] - from + center;
}

// Gives the centre of the enclosed area, not the mean of the corners. For (0,0), (2,0), (4,0),
// (4,4), (0,4) the result is (2, 2), while the mean would be (2, 1.6). Null, empty or non-finite
// input gives zero.
Vec2 PhysicsShape::getPolyonCenter(const Vec2* points, int count) {
    if (!points || count <= 0 || !finitePoints(points, count))
        return Vec2::ZERO;
    if (count < 3) {
        Vec2 sum;
        for (int i = 0; i < count; ++i)
            sum = sum + points[i];
        return sum * (1.0f / static_cast<float>(count));
    }
    std::vector<cpVect> verts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        verts[i] = toCp(points[i]);
    // The centroid formula divides by the area, so points on one line use the mean instead: (0,0),
    // (1,0), (2,0) give (1, 0).
    if (cpAreaForPoly(count, verts.data(), 0.0) == 0.0) {
        Vec2 sum;
        for (int i = 0; i < count; ++i)
            sum = sum + points[i];
        return sum * (1.0f / static_cast<float>(count));
    }
    return fromCp(cpCentroidForPoly(count, verts.data()));
}

void PhysicsShape::setCategoryBitmask(int bitmask) {
    _categoryBitmask = bitmask;
    updateCPShapes();
}

void PhysicsShape::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    updateCPShapes();
}

// Chipmunk skips collisions between shapes that share a non-zero group, whatever their bitmasks
// say.
void PhysicsShape::setGroup(int group) {
    _group = group;
    updateCPShapes();
}

// ---- circle ----------------------------------------------------------------

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    auto* shape = new PhysicsShapeCircle();
    return finish(shape, shape->init(radius, material, offset));
}

bool PhysicsShapeCircle::init(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    if (!accept(finite(radius) && finite(offset), "PhysicsShapeCircle::create", "a value that is not finite") ||
        !accept(radius >= 0.0f, "PhysicsShapeCircle::create", "a negative radius"))
        return false;
    PhysicsShape::init(Type::CIRCLE);
    _radius = radius;
    _offset = offset;
    _material = material;
    addCPShape(cpCircleShapeNew(sharedBody(), radius, toCp(offset)));
    setArea(calculateArea(radius));
    return true;
}

float PhysicsShapeCircle::calculateArea(float radius) { return static_cast<float>(cpAreaForCircle(0.0, radius)); }

float PhysicsShapeCircle::calculateMoment(float mass, float radius, const Vec2& offset) {
    return static_cast<float>(cpMomentForCircle(mass, 0.0, radius, toCp(offset)));
}

float PhysicsShapeCircle::calculateDefaultMoment() { return calculateMoment(_mass, _radius, _offset); }

// ---- polygon and box -------------------------------------------------------

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count, const PhysicsMaterial& material,
                                                 const Vec2& offset) {
    auto* shape = new PhysicsShapePolygon();
    return finish(shape, shape->init(points, count, material, offset, Type::POLYGON));
}

// The shape is the convex hull of the input, so a concave outline is filled in and the order of
// the points does not matter. The stored points are the hull with the offset already added, and
// may be fewer than count.
bool PhysicsShapePolygon::init(const Vec2* points, int count, const PhysicsMaterial& material, const Vec2& offset,
                               Type type) {
    if (!accept(points && count >= 3, "PhysicsShapePolygon::create", "a polygon of fewer than three points") ||
        !accept(finitePoints(points, count) && finite(offset), "PhysicsShapePolygon::create",
                "a point that is not finite"))
        return false;
    std::vector<cpVect> hull = hullOf(points, count, offset);
    if (!accept(hull.size() >= 3, "PhysicsShapePolygon::create", "a polygon without area"))
        return false;
    PhysicsShape::init(type);
    _material = material;
    for (const cpVect& v : hull)
        _points.push_back(fromCp(v));
    // The raw constructor uses the vertices as given and builds no hull, so they must already be
    // convex and counter-clockwise, as hullOf returns them.
    addCPShape(cpPolyShapeNewRaw(sharedBody(), static_cast<int>(hull.size()), hull.data(), 0.0));
    setArea(static_cast<float>(cpAreaForPoly(static_cast<int>(hull.size()), hull.data(), 0.0)));
    return true;
}

// Measures the hull, as init does. Its counter-clockwise order keeps the area positive even when
// the input runs clockwise.
float PhysicsShapePolygon::calculateArea(const Vec2* points, int count) {
    if (!points || count < 3 || !finitePoints(points, count))
        return 0.0f;
    std::vector<cpVect> hull = hullOf(points, count, Vec2::ZERO);
    return static_cast<float>(cpAreaForPoly(static_cast<int>(hull.size()), hull.data(), 0.0));
}

float PhysicsShapePolygon::calculateMoment(float mass, const Vec2* points, int count, const Vec2& offset) {
    if (!points || count < 3 || !finitePoints(points, count) || !finite(offset) || !finite(mass))
        return 0.0f;
    std::vector<cpVect> hull = hullOf(points, count, Vec2::ZERO);
    // Points on one line leave a hull of two, and the moment is then reported as 0.
    if (hull.size() < 3)
        return 0.0f;
    return static_cast<float>(cpMomentForPoly(mass, static_cast<int>(hull.size()), hull.data(), toCp(offset), 0.0));
}

float PhysicsShapePolygon::calculateDefaultMoment() {
    if (_points.size() < 3)
        return 0.0f;
    std::vector<cpVect> verts;
    for (const Vec2& p : _points)
        verts.push_back(toCp(p));
    // The offset is already part of _points, so passing it here again would count it twice.
    return static_cast<float>(cpMomentForPoly(_mass, static_cast<int>(verts.size()), verts.data(), cpvzero, 0.0));
}

// The index refers to the stored points, which for a polygon are the hull and can differ in number
// and order from those given to create.
Vec2 PhysicsShapePolygon::getPoint(int index) const {
    if (index < 0 || index >= getPointsCount())
        return Vec2::ZERO;
    return _points[static_cast<std::size_t>(index)];
}

// The caller's array must have room for all the stored points.
void PhysicsShapePolygon::getPoints(Vec2* outPoints) const {
    if (outPoints)
        std::copy(_points.begin(), _points.end(), outPoints);
}

Vec2 PhysicsShapePolygon::getCenter() { return getPolyonCenter(_points.data(), getPointsCount()); }

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    auto* shape = new PhysicsShapeBox();
    return finish(shape, shape->init(size, material, offset));
}

bool PhysicsShapeBox::init(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    if (!accept(finite(size) && finite(offset), "PhysicsShapeBox::create", "a value that is not finite") ||
        !accept(size.width >= 0.0f && size.height >= 0.0f, "PhysicsShapeBox::create", "a negative size"))
        return false;
    PhysicsShape::init(Type::BOX);
    _size = size;
    _offset = offset;
    _material = material;
    const float w = size.width / 2.0f;
    const float h = size.height / 2.0f;
    // Listed counter-clockwise, as the raw polygon constructor needs; no hull is computed for a
    // box. Size (4, 2) with offset (1, 0) gives (-1,-1), (3,-1), (3,1), (-1,1).
    for (const Vec2& corner : {Vec2(-w, -h), Vec2(w, -h), Vec2(w, h), Vec2(-w, h)})
        _points.push_back(corner + offset);
    std::vector<cpVect> verts;
    for (const Vec2& p : _points)
        verts.push_back(toCp(p));
    addCPShape(cpPolyShapeNewRaw(sharedBody(), 4, verts.data(), 0.0));
    setArea(size.width * size.height);
    return true;
}

// ---- edges -----------------------------------------------------------------

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                                         float border) {
    auto* shape = new PhysicsShapeEdgeSegment();
    return finish(shape, shape->init(a, b, material, border));
}

// Unlike the solid shapes, no setArea call follows, so the material's density is not turned into a
// mass here. The border is the segment's radius, reaching that far to each side of the line.
bool PhysicsShapeEdgeSegment::init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border) {
    if (!accept(finite(a) && finite(b) && finite(border), "PhysicsShapeEdgeSegment::create",
                "a value that is not finite") ||
        !accept(border >= 0.0f, "PhysicsShapeEdgeSegment::create", "a negative border"))
        return false;
    PhysicsShape::init(Type::EDGESEGMENT);
    _a = a;
    _b = b;
    _material = material;
    addCPShape(cpSegmentShapeNew(sharedBody(), toCp(a), toCp(b), border));
    return true;
}

PhysicsShapeEdgePolygon* PhysicsShapeEdgePolygon::create(const Vec2* points, int count, const PhysicsMaterial& material,
                                                         float border) {
    auto* shape = new PhysicsShapeEdgePolygon();
    return finish(shape, shape->initEdges(points, count, material, border, true, Type::EDGEPOLYGON));
}

// Shared by the edge polygon, edge box and edge chain. The caller's points are copied as they are,
// without a hull, so a concave outline stays concave.
bool PhysicsShapeEdgePolygon::initEdges(const Vec2* points, int count, const PhysicsMaterial& material, float border,
                                        bool closed, Type type) {
    const int least = closed ? 3 : 2;
    if (!accept(points && count >= least, "PhysicsShape edge creator", "too few points") ||
        !accept(finitePoints(points, count) && finite(border), "PhysicsShape edge creator",
                "a value that is not finite") ||
        !accept(border >= 0.0f, "PhysicsShape edge creator", "a negative border"))
        return false;
    PhysicsShape::init(type);
    _material = material;
    _points.assign(points, points + count);
    // A closed outline has one more segment than an open one, and the modulo joins its end to its
    // start: 4 points give 4 segments, the last from point 3 to point 0. An open chain of 4 stops
    // after 3 and never wraps.
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i)
        addCPShape(cpSegmentShapeNew(sharedBody(), toCp(points[i]), toCp(points[(i + 1) % count]), border));
    return true;
}

Vec2 PhysicsShapeEdgePolygon::getCenter() { return getPolyonCenter(_points.data(), getPointsCount()); }

void PhysicsShapeEdgePolygon::getPoints(Vec2* outPoints) const {
    if (outPoints)
        std::copy(_points.begin(), _points.end(), outPoints);
}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material, float border,
                                                 const Vec2& offset) {
    auto* shape = new PhysicsShapeEdgeBox();
    // Size and offset are checked here because initEdges sees just the finished corners; it checks
    // the border itself.
    bool ok = accept(finite(size) && finite(offset), "PhysicsShapeEdgeBox::create", "a value that is not finite") &&
              accept(size.width >= 0.0f && size.height >= 0.0f, "PhysicsShapeEdgeBox::create", "a negative size");
    if (ok) {
        const float w = size.width / 2.0f;
        const float h = size.height / 2.0f;
        const Vec2 corners[4] = {Vec2(-w, -h) + offset, Vec2(w, -h) + offset, Vec2(w, h) + offset,
                                 Vec2(-w, h) + offset};
        ok = shape->initEdges(corners, 4, material, border, true, Type::EDGEBOX);
        shape->_offset = offset;
    }
    return finish(shape, ok);
}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const Vec2* points, int count, const PhysicsMaterial& material,
                                                     float border) {
    auto* shape = new PhysicsShapeEdgeChain();
    return finish(shape, shape->initEdges(points, count, material, border, false, Type::EDGECHAIN));
}

// An open chain encloses no area, so its centre is the mean of its points: (0,0), (2,0), (4,3)
// give (2, 1). The empty test avoids dividing by zero.
Vec2 PhysicsShapeEdgeChain::getCenter() {
    Vec2 sum;
    for (const Vec2& p : _points)
        sum = sum + p;
    return _points.empty() ? Vec2::ZERO : sum * (1.0f / static_cast<float>(_points.size()));
}

} // namespace engine
