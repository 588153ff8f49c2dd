#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/physics/PhysicsTypes.h"

struct cpShape;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

// A collision shape, made of one or more Chipmunk shapes. Points, offsets
// and centres are in the body's own coordinates. A shape belongs to at most
// one body; until then it hangs on a shared static body at the origin.
class PhysicsShape : public Ref {
public:
    enum class Type {
        UNKNOWN,
        CIRCLE,
        BOX,
        POLYGON,
        EDGESEGMENT,
        EDGEBOX,
        EDGEPOLYGON,
        EDGECHAIN,
    };

    PhysicsBody* getBody() const { return _body; }
    Type getType() const { return _type; }
    float getArea() const { return _area; }
    float getMoment() const { return _moment; }
    void setMoment(float moment);
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    float getMass() const { return _mass; }
    void setMass(float mass);
    float getDensity() const { return _material.density; }
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);
    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);

    // The moment this shape gives its own mass about the body's origin.
    virtual float calculateDefaultMoment() { return 0.0f; }
    virtual Vec2 getOffset() { return Vec2::ZERO; }
    virtual Vec2 getCenter() { return getOffset(); }
    // Whether the point (world coordinates) lies inside the shape.
    bool containsPoint(const Vec2& point) const;

    // Moves the points so that their centre (or the given one) is at the origin.
    static void recenterPoints(Vec2* points, int count, const Vec2& center = Vec2::ZERO);
    // The centroid of a polygon; (0, 0) for no points.
    static Vec2 getPolyonCenter(const Vec2* points, int count);

    // Chipmunk filters: categories, the categories this shape collides
    // with, and a group whose members never collide with each other (0: none).
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    // Contacts reach listeners when one shape's category meets the other's test mask.
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    const std::vector<cpShape*>& getCPShapes() const { return _cpShapes; }

    ~PhysicsShape() override;

protected:
    PhysicsShape() = default;
    bool init(Type type);
    void addCPShape(cpShape* shape);
    // Applies the material and filter to the Chipmunk shapes.
    void updateCPShapes();
    // Updates mass and moment after the area changed.
    void setArea(float area);

    // Called by the body.
    void setBody(PhysicsBody* body);
    friend class PhysicsBody;

    PhysicsBody* _body = nullptr;
    std::vector<cpShape*> _cpShapes;
    Type _type = Type::UNKNOWN;
    float _area = 0.0f;
    float _mass = 0.0f;
    float _moment = 0.0f;
    bool _momentSet = false;
    PhysicsMaterial _material;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _collisionBitmask = -1;
    int _contactTestBitmask = 0;
    int _group = 0;
};

class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius, const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    static float calculateArea(float radius);
    static float calculateMoment(float mass, float radius, const Vec2& offset = Vec2::ZERO);

    float calculateDefaultMoment() override;
    float getRadius() const { return _radius; }
    Vec2 getOffset() override { return _offset; }

protected:
    bool init(float radius, const PhysicsMaterial& material, const Vec2& offset);
    float _radius = 0.0f;
    Vec2 _offset;
};

class PhysicsShapePolygon : public PhysicsShape {
public:
    // Takes the convex hull of the points; fewer than three hull points are refused.
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       const Vec2& offset = Vec2::ZERO);
    static float calculateArea(const Vec2* points, int count);
    static float calculateMoment(float mass, const Vec2* points, int count, const Vec2& offset = Vec2::ZERO);

    float calculateDefaultMoment() override;
    // The hull point at index, (0, 0) outside the range.
    Vec2 getPoint(int index) const;
    // Copies getPointsCount() points into outPoints.
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const { return static_cast<int>(_points.size()); }
    Vec2 getCenter() override;

protected:
    bool init(const Vec2* points, int count, const PhysicsMaterial& material, const Vec2& offset, Type type);
    std::vector<Vec2> _points;
};

class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    static PhysicsShapeBox* create(const Size& size, const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                   const Vec2& offset = Vec2::ZERO);
    Size getSize() const { return _size; }
    Vec2 getOffset() override { return _offset; }

protected:
    bool init(const Size& size, const PhysicsMaterial& material, const Vec2& offset);
    Size _size;
    Vec2 _offset;
};

class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float border = 1.0f);
    Vec2 getPointA() const { return _a; }
    Vec2 getPointB() const { return _b; }
    Vec2 getCenter() override { return (_a + _b) * 0.5f; }

protected:
    bool init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border);
    Vec2 _a;
    Vec2 _b;
};

// A closed ring of segments.
class PhysicsShapeEdgePolygon : public PhysicsShape {
public:
    static PhysicsShapeEdgePolygon* create(const Vec2* points, int count,
                                           const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float border = 1.0f);
    Vec2 getCenter() override;
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const { return static_cast<int>(_points.size()); }

protected:
    bool initEdges(const Vec2* points, int count, const PhysicsMaterial& material, float border, bool closed,
                   Type type);
    std::vector<Vec2> _points;
};

class PhysicsShapeEdgeBox : public PhysicsShapeEdgePolygon {
public:
    static PhysicsShapeEdgeBox* create(const Size& size,
                                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       float border = 0.0f, const Vec2& offset = Vec2::ZERO);
    Vec2 getOffset() override { return _offset; }

protected:
    Vec2 _offset;
};

// An open line of segments.
class PhysicsShapeEdgeChain : public PhysicsShapeEdgePolygon {
public:
    static PhysicsShapeEdgeChain* create(const Vec2* points, int count,
                                         const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                         float border = 1.0f);
    Vec2 getCenter() override;
};

} // namespace engine
