#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsTypes.h"

struct cpBody;

namespace engine {

class Node;
class PhysicsJoint;
class PhysicsWorld;

// A rigid body on a Chipmunk body: dynamic, or static when not (kinematic
// once given a velocity, so that bodies resting on still ground can sleep).
// Its position is its node's position in world coordinates plus the
// position offset; its rotation is the node's rotation plus the rotation
// offset (degrees, clockwise as nodes turn).
class PhysicsBody : public Ref {
public:
    static constexpr float MASS_DEFAULT = 1.0f;
    static constexpr float MOMENT_DEFAULT = 200.0f;

    static PhysicsBody* create();
    static PhysicsBody* create(float mass);
    static PhysicsBody* create(float mass, float moment);
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      float border = 1.0f, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgePolygon(const Vec2* points, int count,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float border = 1.0f);

    // Gives back the shape, or null when it is null or on another body.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeShape(int tag, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.at(0); }
    PhysicsShape* getShape(int tag) const;

    void applyForce(const Vec2& force);
    void applyForce(const Vec2& force, const Vec2& offset);
    void resetForces();
    void applyImpulse(const Vec2& impulse);
    void applyImpulse(const Vec2& impulse, const Vec2& offset);
    void applyTorque(float torque);

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    void setAngularVelocity(float velocity);
    float getAngularVelocity() const;
    void setVelocityLimit(float limit);
    float getVelocityLimit() const { return _velocityLimit; }
    void setAngularVelocityLimit(float limit);
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }

    void removeFromWorld();
    PhysicsWorld* getWorld() const { return _world; }
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    Node* getNode() const { return _node; }

    // Applied to every shape the body has now.
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    Vec2 getPosition() const;
    float getRotation() const;
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setRotationOffset(float rotation);
    float getRotationOffset() const { return _rotationOffset; }

    bool isDynamic() const { return _dynamic; }
    void setDynamic(bool dynamic);
    void setMass(float mass);
    float getMass() const { return _mass; }
    void addMass(float mass);
    void setMoment(float moment);
    float getMoment() const;
    void addMoment(float moment);
    float getLinearDamping() const { return _linearDamping; }
    void setLinearDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }
    void setAngularDamping(float damping);

    // Resting means asleep in the world.
    bool isResting() const;
    void setResting(bool rest);
    bool isEnabled() const { return _enabled; }
    void setEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setRotationEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setGravityEnable(bool enable);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    Vec2 world2Local(const Vec2& point) const;
    Vec2 local2World(const Vec2& point) const;
    Vec2 getVelocityAtLocalPoint(const Vec2& point) const;
    Vec2 getVelocityAtWorldPoint(const Vec2& point) const;

    cpBody* getCPBody() const { return _cpBody; }

    // ---- used by nodes, shapes, joints and the world ----
    void shapeMassChanged(PhysicsShape* shape, float deltaMass, float deltaMoment);
    void setNode(Node* node);
    // The node moved (or was attached): move the body to it.
    void syncFromNode();
    // After a step: move the node to the body.
    void syncToNode();
    void setWorld(PhysicsWorld* world) { _world = world; }
    void addJoint(PhysicsJoint* joint);
    void forgetJoint(PhysicsJoint* joint);
    // Places the body without a node (world coordinates, degrees).
    void setPosition(const Vec2& position);
    void setRotation(float rotation);

    ~PhysicsBody() override;

protected:
    PhysicsBody();
    bool init();
    void applyMassToChipmunk();
    void makeKinematicIfMoving();
    // Moving a static body with velocity makes it kinematic.
    bool _kinematic = false;
    friend struct PhysicsBodyAccess;

    cpBody* _cpBody = nullptr;
    Node* _node = nullptr;
    PhysicsWorld* _world = nullptr;
    Vector<PhysicsShape*> _shapes;
    std::vector<PhysicsShape*> _shapesWithMass;
    std::vector<PhysicsJoint*> _joints;

    bool _dynamic = true;
    bool _enabled = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    bool _massDefault = true;
    bool _momentDefault = true;
    bool _syncingNode = false;
    float _mass = MASS_DEFAULT;
    float _moment = MOMENT_DEFAULT;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    float _velocityLimit = PHYSICS_INFINITY;
    float _angularVelocityLimit = PHYSICS_INFINITY;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _collisionBitmask = -1;
    int _contactTestBitmask = 0;
    int _group = 0;
    Vec2 _positionOffset;
    float _rotationOffset = 0.0f;
};

// syncFromNode as a plain function, for nodes that move (NodePhysicsHooks).
void syncPhysicsBodyFromNode(PhysicsBody* body);

} // namespace engine
