/*
 * Wraps Chipmunk constraints as joints between two bodies. Each construct stores its values,
 * checks them together with the bodies, and passes the outcome to finishConstruct, which has
 * createConstraints build the constraints and then registers the joint with both bodies, or
 * deletes it and returns null. The members only carry values as far as createConstraints;
 * afterwards the typed getters and setters work on the first constraint directly, so that
 * constraint holds the current value. Anchors are in body coordinates, pivots in world
 * coordinates, and angles in radians.
 */
#include "engine/physics/PhysicsJoint.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/base/ScriptSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_helper::accept;
using physics_helper::finite;
using physics_helper::fromCp;
using physics_helper::toCp;

namespace {

cpBody* cp(PhysicsBody* body) { return body->getCPBody(); }

// Stops at the first NaN or infinity. Callers join it with other checks, so one refusal gives one
// log line.
bool finiteAll(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool finitePoints(std::initializer_list<Vec2> points) {
    for (const Vec2& p : points)
        if (!finite(p))
            return false;
    return true;
}

// Setters check their value the same way.
bool usable(float value, const char* where) {
    return accept(std::isfinite(value), where, "a value that is not finite");
}
bool usable(const Vec2& value, const char* where) { return accept(finite(value), where, "a value that is not finite"); }

} // namespace

// Chipmunk does not take a constraint out of its space when it is freed, so the constraints must
// have left the space before this runs.
PhysicsJoint::~PhysicsJoint() {
    for (cpConstraint* constraint : _constraints)
        cpConstraintFree(constraint);
}

// Must succeed before createConstraints may run, which uses both bodies unchecked. The members are
// set only once both checks have passed.
bool PhysicsJoint::init(PhysicsBody* a, PhysicsBody* b) {
    if (!accept(a && b, "PhysicsJoint::construct", "a missing body") ||
        !accept(a != b, "PhysicsJoint::construct", "a joint of a body with itself"))
        return false;
    _bodyA = a;
    _bodyB = b;
    return true;
}

// The common end of every construct. The caller's checks are evaluated before the call, so ok
// already sums up the bodies and the values.
template <class T>
T* PhysicsJoint::finishConstruct(T* joint, bool ok) {
    // The order matters: with ok false the bodies may be null, and createConstraints would
    // dereference them. Deleting is enough here, because neither body has heard of the joint yet.
    if (!ok || !joint->createConstraints()) {
        delete joint;
        return nullptr;
    }
    // Registered last, so a body never holds a joint that failed to build. From here on, destroy
    // is what undoes it.
    joint->_bodyA->addJoint(joint);
    joint->_bodyB->addJoint(joint);
    return joint;
}

// Takes ownership of the constraint, which the destructor frees. The user data leads from a
// Chipmunk constraint back to its joint.
void PhysicsJoint::addConstraint(cpConstraint* constraint) {
    cpConstraintSetUserData(constraint, this);
    cpConstraintSetCollideBodies(constraint, _collisionEnable);
    // Reads Chipmunk's default, which is infinity, so _maxForce matches the constraint until
    // setMaxForce is called.
    _maxForce = static_cast<float>(cpConstraintGetMaxForce(constraint));
    _constraints.push_back(constraint);
}

// Ends a joint's life in order: both bodies drop their pointer to it, scripts are told while it
// still exists, and only then is it deleted. A null joint is ignored.
void PhysicsJoint::destroy(PhysicsJoint* joint) {
    if (!joint)
        return;
    if (joint->_bodyA)
        joint->_bodyA->forgetJoint(joint);
    if (joint->_bodyB)
        joint->_bodyB->forgetJoint(joint);
    ScriptEngineManager::notifyPlainObjectDestroyed(joint);
    delete joint;
}

// The flag changes at once, but the space follows only when the world runs the queued step, since
// Chipmunk's space cannot be changed while it is locked. Without a world only the flag changes.
// The world is captured by itself so that the lookup need not read it through a joint that may be
// gone.
void PhysicsJoint::setEnable(bool enable) {
    if (_enable == enable)
        return;
    _enable = enable;
    if (_world)
        _world->whenUnlocked({}, [world = _world, this] {
            // The joint may have left the world (or died with it) meanwhile.
            const auto& joints = world->getAllJoints();
            if (std::find(joints.begin(), joints.end(), this) != joints.end())
                world->syncJointInSpace(this);
        });
}

// The flag is kept as well, because addConstraint applies it to constraints made later. With
// false, Chipmunk lets the two joined bodies pass through each other.
void PhysicsJoint::setCollisionEnable(bool enable) {
    _collisionEnable = enable;
    for (cpConstraint* constraint : _constraints)
        cpConstraintSetCollideBodies(constraint, enable);
}

// Does nothing for a joint that is in no world.
void PhysicsJoint::removeFormWorld() {
    if (_world)
        _world->removeJoint(this, false);
}

// Infinity is allowed here, unlike in the setters that use usable(): it is Chipmunk's way of
// saying no limit. Chipmunk aborts on a negative force, so that is stopped first. NaN is refused
// with the same message.
void PhysicsJoint::setMaxForce(float force) {
    if (!accept(!std::isnan(force) && force >= 0.0f, "PhysicsJoint::setMaxForce", "a negative force"))
        return;
    _maxForce = force;
    // Each constraint gets the full limit; it is not shared out. A fixed joint with a force of 100
    // may use up to 100 in its pivot and another 100 in its gear.
    for (cpConstraint* constraint : _constraints)
        cpConstraintSetMaxForce(constraint, force);
}

// ---- fixed -----------------------------------------------------------------

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr) {
    auto* joint = new PhysicsJointFixed();
    joint->_anchr = anchr;
    // The && chain stops at the first failure, so a missing body is logged alone and the anchor is
    // then not looked at.
    return finishConstruct(joint, joint->init(a, b) && usable(anchr, "PhysicsJointFixed::construct"));
}

bool PhysicsJointFixed::createConstraints() {
    // Makes a second call harmless. Without it the joint would hold its constraints twice. The
    // other joints guard themselves the same way.
    if (!_constraints.empty())
        return true;
    // The anchor is a world point, which Chipmunk turns into an anchor on each body from where the
    // bodies are now. They should be in place before the joint is made.
    addConstraint(cpPivotJointNew(cp(_bodyA), cp(_bodyB), toCp(_anchr)));
    // The pivot alone would let the bodies turn about the point. A gear with phase 0 and ratio 1
    // holds their angles equal: with a at 0.5 radians, b is driven to 0.5 too.
    addConstraint(cpGearJointNew(cp(_bodyA), cp(_bodyB), 0.0, 1.0));
    return true;
}

// ---- limit -----------------------------------------------------------------

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2) {
    auto* joint = new PhysicsJointLimit();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    // Tells createConstraints to take the limits from the bodies' present distance instead of _min
    // and _max.
    joint->_useDistance = true;
    return finishConstruct(joint,
                           joint->init(a, b) && accept(finitePoints({anchr1, anchr2}), "PhysicsJointLimit::construct",
                                                       "a value that is not finite"));
}

// Takes the limits as given, so they are checked along with the anchors; _useDistance is left
// alone.
PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                                float min, float max) {
    auto* joint = new PhysicsJointLimit();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    joint->_min = min;
    joint->_max = max;
    return finishConstruct(joint,
                           joint->init(a, b) && accept(finitePoints({anchr1, anchr2}) && finiteAll({min, max}),
                                                       "PhysicsJointLimit::construct", "a value that is not finite"));
}

bool PhysicsJointLimit::createConstraints() {
    if (!_constraints.empty())
        return true;
    // The anchors may come closer but never further apart than they are now, like a rope. With the
    // anchors at world points (0, 0) and (30, 40) the limits become 0 and 50.
    if (_useDistance) {
        _min = 0.0f;
        _max = static_cast<float>(
            cpvdist(cpBodyLocalToWorld(cp(_bodyA), toCp(_anchr1)), cpBodyLocalToWorld(cp(_bodyB), toCp(_anchr2))));
    }
    // A slide joint leaves the bodies free while the distance between the anchors lies within the
    // limits, and acts only beyond them.
    addConstraint(cpSlideJointNew(cp(_bodyA), cp(_bodyB), toCp(_anchr1), toCp(_anchr2), _min, _max));
    return true;
}

// Reads the constraint rather than _anchr1, which keeps the value from construction and is not
// updated by the setter. Index 0 exists, since construct returns no joint without a constraint.
Vec2 PhysicsJointLimit::getAnchr1() const { return fromCp(cpSlideJointGetAnchorA(_constraints[0])); }
void PhysicsJointLimit::setAnchr1(const Vec2& anchr) {
    if (usable(anchr, "PhysicsJointLimit::setAnchr1"))
        cpSlideJointSetAnchorA(_constraints[0], toCp(anchr));
}
Vec2 PhysicsJointLimit::getAnchr2() const { return fromCp(cpSlideJointGetAnchorB(_constraints[0])); }
void PhysicsJointLimit::setAnchr2(const Vec2& anchr) {
    if (usable(anchr, "PhysicsJointLimit::setAnchr2"))
        cpSlideJointSetAnchorB(_constraints[0], toCp(anchr));
}
float PhysicsJointLimit::getMin() const { return static_cast<float>(cpSlideJointGetMin(_constraints[0])); }
// Only finiteness is checked; the value is not compared with the maximum.
void PhysicsJointLimit::setMin(float min) {
    if (usable(min, "PhysicsJointLimit::setMin"))
        cpSlideJointSetMin(_constraints[0], min);
}
float PhysicsJointLimit::getMax() const { return static_cast<float>(cpSlideJointGetMax(_constraints[0])); }
void PhysicsJointLimit::setMax(float max) {
    if (usable(max, "PhysicsJointLimit::setMax"))
        cpSlideJointSetMax(_constraints[0], max);
}

// ---- pin -------------------------------------------------------------------

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    // Keeps _usePivot as the type sets it, so the single world point is what createConstraints
    // uses.
    auto* joint = new PhysicsJointPin();
    joint->_pivot = pivot;
    return finishConstruct(joint, joint->init(a, b) && usable(pivot, "PhysicsJointPin::construct"));
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2) {
    auto* joint = new PhysicsJointPin();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    // Selects the two body anchors over the world pivot in createConstraints.
    joint->_usePivot = false;
    return finishConstruct(joint,
                           joint->init(a, b) && accept(finitePoints({anchr1, anchr2}), "PhysicsJointPin::construct",
                                                       "a value that is not finite"));
}

// Despite the type's name this makes a Chipmunk pivot joint, which holds two points together.
// Chipmunk's own pin joint is the one behind PhysicsJointDistance.
bool PhysicsJointPin::createConstraints() {
    if (!_constraints.empty())
        return true;
    // From a world pivot Chipmunk works out both anchors, so nothing moves at first. Two given
    // anchors may lie apart, and the joint then pulls them together.
    if (_usePivot)
        addConstraint(cpPivotJointNew(cp(_bodyA), cp(_bodyB), toCp(_pivot)));
    else
        addConstraint(cpPivotJointNew2(cp(_bodyA), cp(_bodyB), toCp(_anchr1), toCp(_anchr2)));
    return true;
}

// ---- distance --------------------------------------------------------------

PhysicsJointDistance* PhysicsJointDistance::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                      const Vec2& anchr2) {
    auto* joint = new PhysicsJointDistance();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    return finishConstruct(joint, joint->init(a, b) &&
                                      accept(finitePoints({anchr1, anchr2}), "PhysicsJointDistance::construct",
                                             "a value that is not finite"));
}

// No distance is passed in: Chipmunk measures it between the anchors as the constraint is made.
// Anchors at world points (0, 0) and (3, 4) are then held 5 apart.
bool PhysicsJointDistance::createConstraints() {
    if (!_constraints.empty())
        return true;
    // A pin joint acts like a rigid rod, keeping the anchors from coming closer as well as from
    // parting.
    addConstraint(cpPinJointNew(cp(_bodyA), cp(_bodyB), toCp(_anchr1), toCp(_anchr2)));
    return true;
}

float PhysicsJointDistance::getDistance() const { return static_cast<float>(cpPinJointGetDist(_constraints[0])); }
// Replaces the measured distance; the solver then moves the bodies until the anchors fit the new
// one.
void PhysicsJointDistance::setDistance(float distance) {
    if (usable(distance, "PhysicsJointDistance::setDistance"))
        cpPinJointSetDist(_constraints[0], distance);
}

// ---- spring ----------------------------------------------------------------

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                  const Vec2& anchr2, float stiffness, float damping) {
    auto* joint = new PhysicsJointSpring();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    joint->_stiffness = stiffness;
    joint->_damping = damping;
    // The anchors and both spring values share one check and one message, so the log does not tell
    // which of them was bad.
    return finishConstruct(joint, joint->init(a, b) &&
                                      accept(finitePoints({anchr1, anchr2}) && finiteAll({stiffness, damping}),
                                             "PhysicsJointSpring::construct", "a value that is not finite"));
}

bool PhysicsJointSpring::createConstraints() {
    if (!_constraints.empty())
        return true;
    // The rest length is the distance between the anchors at this moment, so the spring starts
    // relaxed. Anchors 100 apart give a rest length of 100, and the spring pulls beyond that and
    // pushes below it.
    const cpFloat rest =
        cpvdist(cpBodyLocalToWorld(cp(_bodyA), toCp(_anchr1)), cpBodyLocalToWorld(cp(_bodyB), toCp(_anchr2)));
    addConstraint(cpDampedSpringNew(cp(_bodyA), cp(_bodyB), toCp(_anchr1), toCp(_anchr2), rest, _stiffness, _damping));
    return true;
}

Vec2 PhysicsJointSpring::getAnchr1() const { return fromCp(cpDampedSpringGetAnchorA(_constraints[0])); }
void PhysicsJointSpring::setAnchr1(const Vec2& anchr) {
    if (usable(anchr, "PhysicsJointSpring::setAnchr1"))
        cpDampedSpringSetAnchorA(_constraints[0], toCp(anchr));
}
Vec2 PhysicsJointSpring::getAnchr2() const { return fromCp(cpDampedSpringGetAnchorB(_constraints[0])); }
void PhysicsJointSpring::setAnchr2(const Vec2& anchr) {
    if (usable(anchr, "PhysicsJointSpring::setAnchr2"))
        cpDampedSpringSetAnchorB(_constraints[0], toCp(anchr));
}
// The rest length has no member of its own: it is measured on creation and lives in the constraint
// alone.
float PhysicsJointSpring::getRestLength() const {
    return static_cast<float>(cpDampedSpringGetRestLength(_constraints[0]));
}
void PhysicsJointSpring::setRestLength(float restLength) {
    if (usable(restLength, "PhysicsJointSpring::setRestLength"))
        cpDampedSpringSetRestLength(_constraints[0], restLength);
}
float PhysicsJointSpring::getStiffness() const {
    return static_cast<float>(cpDampedSpringGetStiffness(_constraints[0]));
}
void PhysicsJointSpring::setStiffness(float stiffness) {
    if (usable(stiffness, "PhysicsJointSpring::setStiffness"))
        cpDampedSpringSetStiffness(_constraints[0], stiffness);
}
float PhysicsJointSpring::getDamping() const { return static_cast<float>(cpDampedSpringGetDamping(_constraints[0])); }
void PhysicsJointSpring::setDamping(float damping) {
    if (usable(damping, "PhysicsJointSpring::setDamping"))
        cpDampedSpringSetDamping(_constraints[0], damping);
}

// ---- groove ----------------------------------------------------------------

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                  const Vec2& grooveB, const Vec2& anchr2) {
    // The groove's two ends belong to body a and the anchor to body b, so the groove moves and
    // turns with a.
    auto* joint = new PhysicsJointGroove();
    joint->_grooveA = grooveA;
    joint->_grooveB = grooveB;
    joint->_anchr2 = anchr2;
    return finishConstruct(joint,
                           joint->init(a, b) && accept(finitePoints({grooveA, grooveB, anchr2}),
                                                       "PhysicsJointGroove::construct", "a value that is not finite"));
}

bool PhysicsJointGroove::createConstraints() {
    if (!_constraints.empty())
        return true;
    // Body b's anchor can slide along the line between the two ends but cannot leave it or pass an
    // end.
    addConstraint(cpGrooveJointNew(cp(_bodyA), cp(_bodyB), toCp(_grooveA), toCp(_grooveB), toCp(_anchr2)));
    return true;
}

Vec2 PhysicsJointGroove::getGrooveA() const { return fromCp(cpGrooveJointGetGrooveA(_constraints[0])); }
// Moving one end changes the direction of the groove too, which Chipmunk works out again from both
// ends.
void PhysicsJointGroove::setGrooveA(const Vec2& grooveA) {
    if (usable(grooveA, "PhysicsJointGroove::setGrooveA"))
        cpGrooveJointSetGrooveA(_constraints[0], toCp(grooveA));
}
Vec2 PhysicsJointGroove::getGrooveB() const { return fromCp(cpGrooveJointGetGrooveB(_constraints[0])); }
void PhysicsJointGroove::setGrooveB(const Vec2& grooveB) {
    if (usable(grooveB, "PhysicsJointGroove::setGrooveB"))
        cpGrooveJointSetGrooveB(_constraints[0], toCp(grooveB));
}
Vec2 PhysicsJointGroove::getAnchr2() const { return fromCp(cpGrooveJointGetAnchorB(_constraints[0])); }
void PhysicsJointGroove::setAnchr2(const Vec2& anchr2) {
    if (usable(anchr2, "PhysicsJointGroove::setAnchr2"))
        cpGrooveJointSetAnchorB(_constraints[0], toCp(anchr2));
}

// ---- rotary spring ---------------------------------------------------------

PhysicsJointRotarySpring* PhysicsJointRotarySpring::construct(PhysicsBody* a, PhysicsBody* b, float stiffness,
                                                              float damping) {
    // Has no anchors: this joint acts on the angles of the bodies and leaves their positions free.
    auto* joint = new PhysicsJointRotarySpring();
    joint->_stiffness = stiffness;
    joint->_damping = damping;
    return finishConstruct(joint, joint->init(a, b) &&
                                      accept(finiteAll({stiffness, damping}), "PhysicsJointRotarySpring::construct",
                                             "a value that is not finite"));
}

bool PhysicsJointRotarySpring::createConstraints() {
    if (!_constraints.empty())
        return true;
    const cpFloat rest = cpBodyGetAngle(cp(_bodyB)) - cpBodyGetAngle(cp(_bodyA));
    addConstraint(cpDampedRotarySpringNew(cp(_bodyA), cp(_bodyB), rest, _stiffness, _damping));
    return true;
}

float PhysicsJointRotarySpring::getRestAngle() const {
    return static_cast<float>(cpDampedRotarySpringGetRestAngle(_constraints[0]));
}
// Replaces the angle that createConstraints took from the bodies. In radians, like all angles
// handed to Chipmunk here.
void PhysicsJointRotarySpring::setRestAngle(float restAngle) {
    if (usable(restAngle, "PhysicsJointRotarySpring::setRestAngle"))
        cpDampedRotarySpringSetRestAngle(_constraints[0], restAngle);
}
float PhysicsJointRotarySpring::getStiffness() const {
    return static_cast<float>(cpDampedRotarySpringGetStiffness(_constraints[0]));
}
void PhysicsJointRotarySpring::setStiffness(float stiffness) {
    if (usable(stiffness, "PhysicsJointRotarySpring::setStiffness"))
        cpDampedRotarySpringSetStiffness(_constraints[0], stiffness);
}
float PhysicsJointRotarySpring::getDamping() const {
    return static_cast<float>(cpDampedRotarySpringGetDamping(_constraints[0]));
}
void PhysicsJointRotarySpring::setDamping(float damping) {
    if (usable(damping, "PhysicsJointRotarySpring::setDamping"))
        cpDampedRotarySpringSetDamping(_constraints[0], damping);
}

// ---- rotary limit ----------------------------------------------------------

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b) {
    // Keeps the limits the type starts with, so only the bodies need checking.
    auto* joint = new PhysicsJointRotaryLimit();
    return finishConstruct(joint, joint->init(a, b));
}

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b, float min, float max) {
    auto* joint = new PhysicsJointRotaryLimit();
    joint->_min = min;
    joint->_max = max;
    return finishConstruct(joint,
                           joint->init(a, b) && accept(finiteAll({min, max}), "PhysicsJointRotaryLimit::construct",
                                                       "a value that is not finite"));
}

bool PhysicsJointRotaryLimit::createConstraints() {
    if (!_constraints.empty())
        return true;
    // Limits b's angle less a's. With -0.5 and 0.5, b may turn half a radian either way from a.
    // Chipmunk counts full turns, so an angle of 7 radians is not the same as 7 less a turn.
    addConstraint(cpRotaryLimitJointNew(cp(_bodyA), cp(_bodyB), _min, _max));
    return true;
}

float PhysicsJointRotaryLimit::getMin() const { return static_cast<float>(cpRotaryLimitJointGetMin(_constraints[0])); }
void PhysicsJointRotaryLimit::setMin(float min) {
    if (usable(min, "PhysicsJointRotaryLimit::setMin"))
        cpRotaryLimitJointSetMin(_constraints[0], min);
}
float PhysicsJointRotaryLimit::getMax() const { return static_cast<float>(cpRotaryLimitJointGetMax(_constraints[0])); }
void PhysicsJointRotaryLimit::setMax(float max) {
    if (usable(max, "PhysicsJointRotaryLimit::setMax"))
        cpRotaryLimitJointSetMax(_constraints[0], max);
}

// ---- ratchet ---------------------------------------------------------------

PhysicsJointRatchet* PhysicsJointRatchet::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet) {
    // phase shifts where the clicks lie, and ratchet is the angle from one click to the next.
    auto* joint = new PhysicsJointRatchet();
    joint->_phase = phase;
    joint->_ratchet = ratchet;
    return finishConstruct(joint,
                           joint->init(a, b) && accept(finiteAll({phase, ratchet}), "PhysicsJointRatchet::construct",
                                                       "a value that is not finite"));
}

bool PhysicsJointRatchet::createConstraints() {
    if (!_constraints.empty())
        return true;
    // Turning one way is free, while turning back is stopped at the last click passed. With a
    // ratchet of half pi there are four clicks in a full turn.
    addConstraint(cpRatchetJointNew(cp(_bodyA), cp(_bodyB), _phase, _ratchet));
    return true;
}

// Chipmunk moves this angle on from click to click as the bodies turn, so it has no member here
// and must be read from the constraint.
float PhysicsJointRatchet::getAngle() const { return static_cast<float>(cpRatchetJointGetAngle(_constraints[0])); }
void PhysicsJointRatchet::setAngle(float angle) {
    if (usable(angle, "PhysicsJointRatchet::setAngle"))
        cpRatchetJointSetAngle(_constraints[0], angle);
}
float PhysicsJointRatchet::getPhase() const { return static_cast<float>(cpRatchetJointGetPhase(_constraints[0])); }
void PhysicsJointRatchet::setPhase(float phase) {
    if (usable(phase, "PhysicsJointRatchet::setPhase"))
        cpRatchetJointSetPhase(_constraints[0], phase);
}
float PhysicsJointRatchet::getRatchet() const { return static_cast<float>(cpRatchetJointGetRatchet(_constraints[0])); }
void PhysicsJointRatchet::setRatchet(float ratchet) {
    if (usable(ratchet, "PhysicsJointRatchet::setRatchet"))
        cpRatchetJointSetRatchet(_constraints[0], ratchet);
}

// ---- gear ------------------------------------------------------------------

PhysicsJointGear* PhysicsJointGear::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio) {
    auto* joint = new PhysicsJointGear();
    joint->_phase = phase;
    joint->_ratio = ratio;
    // A ratio of 0 is refused because Chipmunk also uses the ratio's inverse, which would not be
    // finite.
    return finishConstruct(joint, joint->init(a, b) &&
                                      accept(finiteAll({phase, ratio}) && ratio != 0.0f, "PhysicsJointGear::construct",
                                             "a ratio of 0 or a value that is not finite"));
}

bool PhysicsJointGear::createConstraints() {
    if (!_constraints.empty())
        return true;
    // Holds b's angle times the ratio, less a's angle, at the phase. With ratio 2 and phase 0, a
    // stands at 2 radians when b is at 1, so a turns twice as fast.
    addConstraint(cpGearJointNew(cp(_bodyA), cp(_bodyB), _phase, _ratio));
    return true;
}

float PhysicsJointGear::getPhase() const { return static_cast<float>(cpGearJointGetPhase(_constraints[0])); }
void PhysicsJointGear::setPhase(float phase) {
    if (usable(phase, "PhysicsJointGear::setPhase"))
        cpGearJointSetPhase(_constraints[0], phase);
}
float PhysicsJointGear::getRatio() const { return static_cast<float>(cpGearJointGetRatio(_constraints[0])); }
void PhysicsJointGear::setRatio(float ratio) {
    // The same rule as in construct, but in two checks, so the log tells a ratio of 0 from one
    // that is not finite.
    if (usable(ratio, "PhysicsJointGear::setRatio") &&
        accept(ratio != 0.0f, "PhysicsJointGear::setRatio", "a ratio of 0"))
        cpGearJointSetRatio(_constraints[0], ratio);
}

// ---- motor -----------------------------------------------------------------

PhysicsJointMotor* PhysicsJointMotor::construct(PhysicsBody* a, PhysicsBody* b, float rate) {
    // A negative rate is accepted and turns the bodies the other way.
    auto* joint = new PhysicsJointMotor();
    joint->_rate = rate;
    return finishConstruct(joint, joint->init(a, b) && usable(rate, "PhysicsJointMotor::construct"));
}

bool PhysicsJointMotor::createConstraints() {
    if (!_constraints.empty())
        return true;
    // Drives the relative turning speed of the bodies to the rate, in radians per second. As the
    // default force is unlimited, the motor does not give way to a load until setMaxForce sets a
    // limit.
    addConstraint(cpSimpleMotorNew(cp(_bodyA), cp(_bodyB), _rate));
    return true;
}

float PhysicsJointMotor::getRate() const { return static_cast<float>(cpSimpleMotorGetRate(_constraints[0])); }
// Changes the speed of the running motor; a rate of 0 makes it a brake that holds back relative
// turning.
void PhysicsJointMotor::setRate(float rate) {
    if (usable(rate, "PhysicsJointMotor::setRate"))
        cpSimpleMotorSetRate(_constraints[0], rate);
}

} // namespace engine
