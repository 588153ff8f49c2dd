/*
 * Ties one Chipmunk body to an engine node and keeps mass, damping, limits and masks in fields of
 * its own. syncFromNode carries the node's placement to the Chipmunk body, and syncToNode carries
 * the simulated placement back after a step. During a step velocityUpdate reads gravity, damping
 * and limits from those fields, while changes of mass or moment reach Chipmunk through
 * applyMassToChipmunk. Changing shapes or the body type must wait while the world is locked, so
 * those methods queue a call to themselves with whenUnlocked and return.
 */
#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>
// The velocity step writes the body's fields as Chipmunk's own does: the
// setters would wake the body every step and it could never rest.
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/2d/NodePhysicsHooks.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_helper::accept;
using physics_helper::cpDegToRad;
using physics_helper::cpRadToDeg;
using physics_helper::finite;
using physics_helper::fromCp;
using physics_helper::toCp;

namespace {

// Chipmunk's velocity step (as cpBodyUpdateVelocity) with per-body gravity,
// damping and speed limits. A velocity that is no longer finite (a diverging
// simulation) is stopped here: Chipmunk's debug build aborts on it.
void velocityUpdate(cpBody* cp, cpVect gravity, cpFloat damping, cpFloat dt) {
    // A kinematic body keeps the velocity it was given: gravity, damping and the limits below do
    // not touch it.
    if (cpBodyGetType(cp) == CP_BODY_TYPE_KINEMATIC)
        return;
    // Relies on init having stored the PhysicsBody as user data; there is no null check.
    auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(cp));
    if (!body->isGravityEnabled())
        gravity = cpvzero;
    // Gravity is an acceleration, so it is added as it is, while the gathered force is first
    // divided by the mass through m_inv.
    cpVect v = cpvadd(cpvmult(cp->v, damping), cpvmult(cpvadd(gravity, cpvmult(cp->f, cp->m_inv)), dt));
    cpFloat w = cp->w * damping + cp->t * cp->i_inv * dt;
    // Damping is the share of speed lost per second: 0.5 with a dt of 1/60 multiplies v by about
    // 0.992. The floor at zero matters for large values: 120 at the same dt would give a factor of
    // -1 and reverse the body, but here it stops.
    if (body->getLinearDamping() != 0.0f)
        v = cpvmult(v, std::max(0.0, 1.0 - body->getLinearDamping() * dt));
    if (body->getAngularDamping() != 0.0f)
        w *= std::max(0.0, 1.0 - body->getAngularDamping() * dt);
    // Limits come after forces and damping, so they bound the speed the step really uses. A NaN
    // fails both comparisons and passes through to the finite check below.
    const cpFloat limit = body->getVelocityLimit();
    if (cpvlength(v) > limit)
        v = cpvclamp(v, limit);
    const cpFloat angularLimit = body->getAngularVelocityLimit();
    if (std::fabs(w) > angularLimit)
        w = w > 0 ? angularLimit : -angularLimit;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(w)) {
        static bool told = false;
        if (!told)
            log("PhysicsBody: stopped a body whose velocity was no longer finite (told once)");
        told = true;
        v = cpvzero;
        w = 0.0;
    }
    cp->v = v;
    cp->w = w;
    // Force and torque last for one step only; a lasting push has to be applied again before each
    // step.
    cp->f = cpvzero;
    cp->t = 0.0;
}

// Makes the shape first, so that a shape that could not be made gives null and no body is created.
// The body starts dynamic and turns static only after its shape is added; the shape's mass stays
// in the fields for a later setDynamic(true).
template <class MakeShape>
PhysicsBody* bodyWith(MakeShape make, bool dynamic) {
    PhysicsShape* shape = make();
    if (!shape)
        return nullptr;
    PhysicsBody* body = PhysicsBody::create();
    if (!body)
        return nullptr;
    body->addShape(shape);
    if (!dynamic)
        body->setDynamic(false);
    return body;
}

} // namespace

PhysicsBody::PhysicsBody() = default;

// Lets go in order: joints, then shapes, then the Chipmunk body they may refer to. Shapes are told
// they have no body because one that is retained elsewhere would otherwise keep a dangling
// pointer.
PhysicsBody::~PhysicsBody() {
    // Joints that were never handed to a world die with their bodies.
    std::vector<PhysicsJoint*> joints = _joints;
    // Walks a copy, so that a joint calling forgetJoint while it is destroyed cannot upset the
    // loop.
    for (PhysicsJoint* joint : joints)
        PhysicsJoint::destroy(joint);
    for (PhysicsShape* shape : _shapes)
        shape->setBody(nullptr);
    _shapes.clear();
    if (_cpBody)
        cpBodyFree(_cpBody);
}

// cpBodyNew gives a dynamic body, which matches the initial _dynamic. The user data has to be in
// place before the first step, as velocityUpdate reads it.
bool PhysicsBody::init() {
    _cpBody = cpBodyNew(MASS_DEFAULT, MOMENT_DEFAULT);
    cpBodySetUserData(_cpBody, this);
    cpBodySetVelocityUpdateFunc(_cpBody, velocityUpdate);
    return true;
}

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    body->init();
    body->autorelease();
    return body;
}

// A given mass is a base that shapes add to: create(5) plus a shape of mass 2 weighs 7, while
// create() plus the same shape weighs 2. A refused mass leaves the default in place.
PhysicsBody* PhysicsBody::create(float mass) {
    PhysicsBody* body = create();
    body->setMass(mass);
    return body;
}

PhysicsBody* PhysicsBody::create(float mass, float moment) {
    PhysicsBody* body = create();
    body->setMass(mass);
    body->setMoment(moment);
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return bodyWith([&] { return PhysicsShapeCircle::create(radius, material, offset); }, true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    return bodyWith([&] { return PhysicsShapeBox::create(size, material, offset); }, true);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return bodyWith([&] { return PhysicsShapePolygon::create(points, count, material, offset); }, true);
}

// Edge bodies are static: gravity and forces do not move them until setDynamic(true).
PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    return bodyWith([&] { return PhysicsShapeEdgeSegment::create(a, b, material, border); }, false);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset) {
    return bodyWith([&] { return PhysicsShapeEdgeBox::create(size, material, border, offset); }, false);
}

PhysicsBody* PhysicsBody::createEdgePolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                            float border) {
    return bodyWith([&] { return PhysicsShapeEdgePolygon::create(points, count, material, border); }, false);
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const PhysicsMaterial& material,
                                          float border) {
    return bodyWith([&] { return PhysicsShapeEdgeChain::create(points, count, material, border); }, false);
}

// ---- shapes ----------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    if (!shape)
        return nullptr;
    if (shape->getBody() == this)
        return shape;
    if (shape->getBody()) {
        accept(false, "PhysicsBody::addShape", "a shape that belongs to another body");
        return nullptr;
    }
    // While the world is locked the shape is returned at once, but its getBody is not this body
    // until the queued call runs. Queuing the same shape twice does no harm, since the second call
    // finds it already here.
    if (_world && _world->isLocked()) {
        _world->whenUnlocked({this, shape}, [this, shape, addMassAndMoment] { addShape(shape, addMassAndMoment); });
        return shape;
    }
    _shapes.pushBack(shape);
    shape->setBody(this);
    // Remembers which shapes were counted, so that removeShape and shapeMassChanged never adjust
    // the mass for a shape that did not contribute.
    if (addMassAndMoment) {
        _shapesWithMass.push_back(shape);
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    if (_world)
        _world->syncBodyInSpace(this);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    if (!shape || shape->getBody() != this)
        return;
    if (_world && _world->isLocked()) {
        _world->whenUnlocked({this, shape},
                             [this, shape, reduceMassAndMoment] { removeShape(shape, reduceMassAndMoment); });
        return;
    }
    // Holds a reference across the removal: _shapes may own the last one, and the shape is still
    // used after it leaves the space.
    shape->retain();
    if (_world)
        _world->removeShapeFromSpace(shape);
    // A counted shape leaves the list even when its mass is to stay with the body. With shapes of
    // 2 and 3 on a default body, removing the 3 leaves 2, and removing the 2 as well brings back
    // the default mass of 1.
    auto withMass = std::find(_shapesWithMass.begin(), _shapesWithMass.end(), shape);
    if (withMass != _shapesWithMass.end()) {
        _shapesWithMass.erase(withMass);
        if (reduceMassAndMoment) {
            addMass(-shape->getMass());
            addMoment(-shape->getMoment());
        }
    }
    shape->setBody(nullptr);
    _shapes.eraseObject(shape);
    shape->release();
}

// Removes the first shape with this tag only; others that share it stay.
void PhysicsBody::removeShape(int tag, bool reduceMassAndMoment) {
    if (PhysicsShape* shape = getShape(tag))
        removeShape(shape, reduceMassAndMoment);
}

// Loops over a copy because removeShape erases from _shapes.
void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    Vector<PhysicsShape*> shapes(_shapes);
    for (PhysicsShape* shape : shapes)
        removeShape(shape, reduceMassAndMoment);
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (PhysicsShape* shape : _shapes)
        if (shape->getTag() == tag)
            return shape;
    return nullptr;
}

// Takes differences, not totals: a shape going from mass 2 to 3.5 passes 1.5. Shapes added without
// their mass are ignored.
void PhysicsBody::shapeMassChanged(PhysicsShape* shape, float deltaMass, float deltaMoment) {
    if (std::find(_shapesWithMass.begin(), _shapesWithMass.end(), shape) == _shapesWithMass.end())
        return;
    addMass(deltaMass);
    addMoment(deltaMoment);
}

// ---- forces and velocities -------------------------------------------------

void PhysicsBody::applyForce(const Vec2& force) { applyForce(force, Vec2::ZERO); }

// Both force and offset are in the body's local axes, so the push turns with the body. Calls add
// up until the next step, and an offset away from the centre also adds torque. Bodies that are not
// dynamic ignore the call.
void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    if (!accept(finite(force) && finite(offset), "PhysicsBody::applyForce", "a value that is not finite") || !_dynamic)
        return;
    cpBodyApplyForceAtLocalPoint(_cpBody, toCp(force), toCp(offset));
}

void PhysicsBody::resetForces() {
    cpBodySetForce(_cpBody, cpvzero);
    cpBodySetTorque(_cpBody, 0.0);
}

void PhysicsBody::applyImpulse(const Vec2& impulse) { applyImpulse(impulse, Vec2::ZERO); }

// Changes the velocity at once instead of waiting for a step: an impulse of 10 at the centre of a
// body of mass 2 adds a speed of 5. Directions are local, as for applyForce.
void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (!accept(finite(impulse) && finite(offset), "PhysicsBody::applyImpulse", "a value that is not finite") ||
        !_dynamic)
        return;
    cpBodyApplyImpulseAtLocalPoint(_cpBody, toCp(impulse), toCp(offset));
}

void PhysicsBody::applyTorque(float torque) {
    if (!accept(finite(torque), "PhysicsBody::applyTorque", "a value that is not finite") || !_dynamic)
        return;
    // cpBodySetTorque replaces the old value, so the present torque is added back to let several
    // calls build up.
    cpBodySetTorque(_cpBody, cpBodyGetTorque(_cpBody) + torque);
}

// Does not look at the velocity itself; callers have already ruled out zero. They must also have
// checked the lock, as Chipmunk refuses a type change during a step.
void PhysicsBody::makeKinematicIfMoving() {
    if (_dynamic || _kinematic)
        return;
    _kinematic = true;
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_STATIC)
        cpBodySetType(_cpBody, CP_BODY_TYPE_KINEMATIC);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!accept(finite(velocity), "PhysicsBody::setVelocity", "a value that is not finite"))
        return;
    // Zero on a static body is dropped, so it stays static and bodies lying on it can still sleep.
    // Only this first change of type has to wait for the lock; a dynamic or already kinematic body
    // takes its velocity at once.
    if (!_dynamic && !_kinematic) {
        if (velocity.isZero())
            return;
        if (_world && _world->isLocked()) {
            _world->whenUnlocked({this}, [this, velocity] { setVelocity(velocity); });
            return;
        }
        makeKinematicIfMoving();
    }
    cpBodySetVelocity(_cpBody, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const { return fromCp(cpBodyGetVelocity(_cpBody)); }

// Radians per second in Chipmunk's own direction, unlike setRotation: a value of 1 makes
// getRotation fall by about 57.3 degrees each second.
void PhysicsBody::setAngularVelocity(float velocity) {
    if (!accept(finite(velocity), "PhysicsBody::setAngularVelocity", "a value that is not finite"))
        return;
    if (!_dynamic && !_kinematic) {
        if (velocity == 0.0f)
            return;
        if (_world && _world->isLocked()) {
            _world->whenUnlocked({this}, [this, velocity] { setAngularVelocity(velocity); });
            return;
        }
        makeKinematicIfMoving();
    }
    cpBodySetAngularVelocity(_cpBody, velocity);
}

float PhysicsBody::getAngularVelocity() const { return static_cast<float>(cpBodyGetAngularVelocity(_cpBody)); }

// Infinity is accepted and means no limit; zero holds a dynamic body's linear velocity at zero
// from the next step on.
void PhysicsBody::setVelocityLimit(float limit) {
    if (accept(!std::isnan(limit) && limit >= 0.0f, "PhysicsBody::setVelocityLimit", "a negative limit"))
        _velocityLimit = limit;
}

void PhysicsBody::setAngularVelocityLimit(float limit) {
    if (accept(!std::isnan(limit) && limit >= 0.0f, "PhysicsBody::setAngularVelocityLimit", "a negative limit"))
        _angularVelocityLimit = limit;
}

// ---- world, node and joints ------------------------------------------------

void PhysicsBody::removeFromWorld() {
    if (_world)
        _world->removeBody(this);
}

// The count changes only between having a node and having none; moving straight from one node to
// another leaves it as it is.
void PhysicsBody::setNode(Node* node) {
    if (_node && !node)
        countPhysicsBodiesOnNodes(-1);
    else if (!_node && node)
        countPhysicsBodiesOnNodes(1);
    _node = node;
}

void PhysicsBody::addJoint(PhysicsJoint* joint) {
    if (std::find(_joints.begin(), _joints.end(), joint) == _joints.end())
        _joints.push_back(joint);
}

// Drops the pointer without destroying the joint. The destructor destroys whatever is still
// listed, so a joint that goes first has to be forgotten here.
void PhysicsBody::forgetJoint(PhysicsJoint* joint) {
    _joints.erase(std::remove(_joints.begin(), _joints.end(), joint), _joints.end());
}

// Does nothing while syncToNode is moving the node, or the node's own change would be written back
// into the body. The parent converts the position to world space, but rotation is the node's own
// plus the offset.
void PhysicsBody::syncFromNode() {
    if (!_node || _syncingNode)
        return;
    Node* parent = _node->getParent();
    const Vec2 position = parent ? parent->convertToWorldSpace(_node->getPosition()) : _node->getPosition();
    setPosition(position + _positionOffset);
    setRotation(_node->getRotation() + _rotationOffset);
}

void syncPhysicsBodyFromNode(PhysicsBody* body) { body->syncFromNode(); }

void PhysicsBody::syncToNode() {
    if (!_node)
        return;
    _syncingNode = true;
    // Reverses syncFromNode: with an offset of (0, 10), a node at world (100, 50) puts the body at
    // (100, 60), and a body at (100, 40) puts the node at (100, 30).
    const Vec2 position = getPosition() - _positionOffset;
    Node* parent = _node->getParent();
    _node->setPosition(parent ? parent->convertToNodeSpace(position) : position);
    // With rotation disabled the node keeps whatever rotation was set on it.
    if (_rotationEnabled)
        _node->setRotation(getRotation() - _rotationOffset);
    _syncingNode = false;
}

void PhysicsBody::setPosition(const Vec2& position) {
    if (!accept(finite(position), "PhysicsBody::setPosition", "a value that is not finite"))
        return;
    cpBodySetPosition(_cpBody, toCp(position));
    // Chipmunk does not refresh the collision index of static shapes while stepping, so the world
    // has to be told or contacts would still be found at the old place.
    if (_world && cpBodyGetType(_cpBody) == CP_BODY_TYPE_STATIC)
        _world->staticBodyMoved(this);
}

void PhysicsBody::setRotation(float rotation) {
    if (!accept(finite(rotation), "PhysicsBody::setRotation", "a value that is not finite"))
        return;
    // Nodes count degrees clockwise and Chipmunk radians counterclockwise, hence the sign: 90
    // becomes about -1.571, and getRotation turns it back.
    cpBodySetAngle(_cpBody, -cpDegToRad(rotation));
    if (_world && cpBodyGetType(_cpBody) == CP_BODY_TYPE_STATIC)
        _world->staticBodyMoved(this);
}

Vec2 PhysicsBody::getPosition() const { return fromCp(cpBodyGetPosition(_cpBody)); }

float PhysicsBody::getRotation() const { return -cpRadToDeg(cpBodyGetAngle(_cpBody)); }

// The node stays where it is and the body shifts around it. Without a node the offset is only
// stored.
void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (!accept(finite(offset), "PhysicsBody::setPositionOffset", "a value that is not finite"))
        return;
    _positionOffset = offset;
    syncFromNode();
}

void PhysicsBody::setRotationOffset(float rotation) {
    if (!accept(finite(rotation), "PhysicsBody::setRotationOffset", "a value that is not finite"))
        return;
    _rotationOffset = rotation;
    syncFromNode();
}

// ---- masks -----------------------------------------------------------------

void PhysicsBody::setCategoryBitmask(int bitmask) {
    // The field holds the last value set on the body as a whole; a mask changed directly on one
    // shape does not show in it. The other masks and the group work the same way.
    _categoryBitmask = bitmask;
    for (PhysicsShape* shape : _shapes)
        shape->setCategoryBitmask(bitmask);
}

void PhysicsBody::setContactTestBitmask(int bitmask) {
    _contactTestBitmask = bitmask;
    for (PhysicsShape* shape : _shapes)
        shape->setContactTestBitmask(bitmask);
}

void PhysicsBody::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    for (PhysicsShape* shape : _shapes)
        shape->setCollisionBitmask(bitmask);
}

void PhysicsBody::setGroup(int group) {
    _group = group;
    for (PhysicsShape* shape : _shapes)
        shape->setGroup(group);
}

// ---- mass, type and state --------------------------------------------------

void PhysicsBody::applyMassToChipmunk() {
    // Static and kinematic bodies have infinite mass in Chipmunk and must not be given another.
    // Their values wait in the fields until setDynamic(true) comes back here.
    if (cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC)
        return;
    cpBodySetMass(_cpBody, _mass > 0.0f && std::isfinite(_mass) ? _mass : MASS_DEFAULT);
    // An infinite moment makes the inverse moment zero, so torque no longer changes the spin.
    // _moment is left alone, which lets setRotationEnable(true) restore it.
    if (!_rotationEnabled)
        cpBodySetMoment(_cpBody, INFINITY);
    else
        cpBodySetMoment(_cpBody, _moment > 0.0f ? _moment : MOMENT_DEFAULT);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic)
        return;
    if (_world && _world->isLocked()) {
        _world->whenUnlocked({this}, [this, dynamic] { setDynamic(dynamic); });
        return;
    }
    // Clearing _kinematic means that a body made static again starts out truly static. Chipmunk
    // drops its mass and moment on a type change, so they have to be put back after cpBodySetType,
    // not before.
    _dynamic = dynamic;
    _kinematic = false;
    cpBodySetType(_cpBody, dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC);
    applyMassToChipmunk();
}

void PhysicsBody::setMass(float mass) {
    if (!accept(finite(mass) && mass > 0.0f, "PhysicsBody::setMass", "a mass that is not positive and finite"))
        return;
    _mass = mass;
    _massDefault = false;
    applyMassToChipmunk();
}

void PhysicsBody::addMass(float mass) {
    if (!accept(finite(mass), "PhysicsBody::addMass", "a mass that is not finite"))
        return;
    // The default mass is a placeholder, not a base: the first mass added replaces it. A total of
    // zero or less brings the placeholder back, since a dynamic body needs a positive mass.
    if (_massDefault) {
        _mass = 0.0f;
        _massDefault = false;
    }
    _mass += mass;
    if (_mass <= 0.0f) {
        _mass = MASS_DEFAULT;
        _massDefault = true;
    }
    applyMassToChipmunk();
}

// Zero and infinity are both accepted. Zero is stored and returned by getMoment, but Chipmunk gets
// MOMENT_DEFAULT in its place.
void PhysicsBody::setMoment(float moment) {
    if (!accept(!std::isnan(moment) && moment >= 0.0f, "PhysicsBody::setMoment", "a negative moment"))
        return;
    _moment = moment;
    _momentDefault = false;
    applyMassToChipmunk();
}

float PhysicsBody::getMoment() const { return _rotationEnabled ? _moment : PHYSICS_INFINITY; }

void PhysicsBody::addMoment(float moment) {
    if (!accept(!std::isnan(moment), "PhysicsBody::addMoment", "a moment that is not a number"))
        return;
    if (_momentDefault) {
        _moment = 0.0f;
        _momentDefault = false;
    }
    _moment += moment;
    // Written as a negation so that NaN is caught too: taking an infinite moment from an infinite
    // total gives NaN, which falls back to the default of 200.
    if (!(_moment > 0.0f)) {
        _moment = MOMENT_DEFAULT;
        _momentDefault = true;
    }
    applyMassToChipmunk();
}

void PhysicsBody::setLinearDamping(float damping) {
    if (accept(finite(damping) && damping >= 0.0f, "PhysicsBody::setLinearDamping", "a negative damping"))
        _linearDamping = damping;
}

void PhysicsBody::setAngularDamping(float damping) {
    if (accept(finite(damping) && damping >= 0.0f, "PhysicsBody::setAngularDamping", "a negative damping"))
        _angularDamping = damping;
}

// A body outside a space counts as awake.
bool PhysicsBody::isResting() const { return cpBodyGetSpace(_cpBody) && cpBodyIsSleeping(_cpBody); }

void PhysicsBody::setResting(bool rest) {
    cpSpace* space = cpBodyGetSpace(_cpBody);
    // A request made outside a space, or on a body that is not dynamic, is dropped and not
    // remembered.
    if (!space || cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC)
        return;
    // Chipmunk does not allow a body to be put to sleep in the middle of a step.
    if (_world && _world->isLocked()) {
        _world->whenUnlocked({this}, [this, rest] { setResting(rest); });
        return;
    }
    if (rest && !cpBodyIsSleeping(_cpBody))
        cpBodySleep(_cpBody);
    else if (!rest)
        cpBodyActivate(_cpBody);
}

void PhysicsBody::setEnable(bool enable) {
    if (_enabled == enable)
        return;
    _enabled = enable;
    // isEnabled changes at once, while the space follows when the world allows it. _world is
    // tested again inside because the body may have left its world by then.
    if (_world)
        _world->whenUnlocked({this}, [this] {
            if (_world)
                _world->syncBodyInSpace(this);
        });
}

void PhysicsBody::setRotationEnable(bool enable) {
    _rotationEnabled = enable;
    applyMassToChipmunk();
}

void PhysicsBody::setGravityEnable(bool enable) { _gravityEnabled = enable; }

// A point that is not finite gives zero here and in the three conversions below, so zero alone
// does not prove a valid input.
Vec2 PhysicsBody::world2Local(const Vec2& point) const {
    return finite(point) ? fromCp(cpBodyWorldToLocal(_cpBody, toCp(point))) : Vec2::ZERO;
}

Vec2 PhysicsBody::local2World(const Vec2& point) const {
    return finite(point) ? fromCp(cpBodyLocalToWorld(_cpBody, toCp(point))) : Vec2::ZERO;
}

// Adds the part due to spin to the body's own velocity and answers in world axes: an unrotated
// body turning at 2 radians per second with no linear velocity gives (0, 6) at local point (3, 0).
Vec2 PhysicsBody::getVelocityAtLocalPoint(const Vec2& point) const {
    return finite(point) ? fromCp(cpBodyGetVelocityAtLocalPoint(_cpBody, toCp(point))) : Vec2::ZERO;
}

Vec2 PhysicsBody::getVelocityAtWorldPoint(const Vec2& point) const {
    return finite(point) ? fromCp(cpBodyGetVelocityAtWorldPoint(_cpBody, toCp(point))) : Vec2::ZERO;
}

} // namespace engine
