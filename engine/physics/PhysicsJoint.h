#pragma once

#include <vector>

#include "engine/math/Vec2.h"

struct cpConstraint;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

// A constraint between two bodies: one Chipmunk constraint (two for the
// fixed joint). Not reference counted: a joint handed to a world belongs to
// it (removeJoint with destroy deletes it, and so does removing one of its
// bodies or deleting the world); a joint outside any world dies with the
// first of its bodies. Anchors are in body coordinates unless said otherwise.
class PhysicsJoint {
public:
    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isEnabled() const { return _enable; }
    void setEnable(bool enable);
    bool isCollisionEnabled() const { return _collisionEnable; }
    void setCollisionEnable(bool enable);
    // Leaves the world; the joint stays with its bodies.
    void removeFormWorld();
    void setMaxForce(float force);
    float getMaxForce() const { return _maxForce; }

    // Builds the Chipmunk constraints once; true when they exist.
    virtual bool createConstraints() = 0;

    const std::vector<cpConstraint*>& getCPConstraints() const { return _constraints; }

    // ---- used by bodies and worlds ----
    void setWorld(PhysicsWorld* world) { _world = world; }
    // Deletes the joint (it must not be in a space) and tells the script host.
    static void destroy(PhysicsJoint* joint);

protected:
    PhysicsJoint() = default;
    virtual ~PhysicsJoint();
    bool init(PhysicsBody* a, PhysicsBody* b);
    void addConstraint(cpConstraint* constraint);
    template <class T>
    static T* finishConstruct(T* joint, bool ok);

    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    std::vector<cpConstraint*> _constraints;
    int _tag = 0;
    bool _enable = true;
    bool _collisionEnable = true;
    float _maxForce = 0.0f;
};

// Keeps the two bodies at the world anchor, turning together.
class PhysicsJointFixed : public PhysicsJoint {
public:
    static PhysicsJointFixed* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr);
    bool createConstraints() override;

protected:
    Vec2 _anchr;
};

// Keeps the anchors between min and max apart (max defaults to their distance now).
class PhysicsJointLimit : public PhysicsJoint {
public:
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                        float min, float max);
    bool createConstraints() override;
    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchr);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

protected:
    Vec2 _anchr1, _anchr2;
    float _min = 0.0f, _max = 0.0f;
    bool _useDistance = false;
};

// Pins the bodies together at a world pivot, or at two anchors.
class PhysicsJointPin : public PhysicsJoint {
public:
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);
    bool createConstraints() override;

protected:
    Vec2 _pivot, _anchr1, _anchr2;
    bool _usePivot = true;
};

// Keeps the anchors at their present distance.
class PhysicsJointDistance : public PhysicsJoint {
public:
    static PhysicsJointDistance* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);
    bool createConstraints() override;
    float getDistance() const;
    void setDistance(float distance);

protected:
    Vec2 _anchr1, _anchr2;
};

// A damped spring whose rest length is the anchors' present distance.
class PhysicsJointSpring : public PhysicsJoint {
public:
    static PhysicsJointSpring* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                         float stiffness, float damping);
    bool createConstraints() override;
    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchr);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);
    float getRestLength() const;
    void setRestLength(float restLength);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

protected:
    Vec2 _anchr1, _anchr2;
    float _stiffness = 0.0f, _damping = 0.0f;
};

// Body B's anchor slides along the groove from grooveA to grooveB on body A.
class PhysicsJointGroove : public PhysicsJoint {
public:
    static PhysicsJointGroove* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA, const Vec2& grooveB,
                                         const Vec2& anchr2);
    bool createConstraints() override;
    Vec2 getGrooveA() const;
    void setGrooveA(const Vec2& grooveA);
    Vec2 getGrooveB() const;
    void setGrooveB(const Vec2& grooveB);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr2);

protected:
    Vec2 _grooveA, _grooveB, _anchr2;
};

// A damped spring on the angle between the bodies.
class PhysicsJointRotarySpring : public PhysicsJoint {
public:
    static PhysicsJointRotarySpring* construct(PhysicsBody* a, PhysicsBody* b, float stiffness, float damping);
    bool createConstraints() override;
    float getRestAngle() const;
    void setRestAngle(float restAngle);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

protected:
    float _stiffness = 0.0f, _damping = 0.0f;
};

// Keeps the angle between the bodies between min and max (radians).
class PhysicsJointRotaryLimit : public PhysicsJoint {
public:
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b);
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b, float min, float max);
    bool createConstraints() override;
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

protected:
    float _min = 0.0f, _max = 0.0f;
};

class PhysicsJointRatchet : public PhysicsJoint {
public:
    static PhysicsJointRatchet* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet);
    bool createConstraints() override;
    float getAngle() const;
    void setAngle(float angle);
    float getPhase() const;
    void setPhase(float phase);
    float getRatchet() const;
    void setRatchet(float ratchet);

protected:
    float _phase = 0.0f, _ratchet = 0.0f;
};

// Keeps the bodies' angular velocities at a ratio (never 0).
class PhysicsJointGear : public PhysicsJoint {
public:
    static PhysicsJointGear* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio);
    bool createConstraints() override;
    float getPhase() const;
    void setPhase(float phase);
    float getRatio() const;
    void setRatio(float ratio);

protected:
    float _phase = 0.0f, _ratio = 1.0f;
};

// Keeps the relative angular velocity at rate.
class PhysicsJointMotor : public PhysicsJoint {
public:
    static PhysicsJointMotor* construct(PhysicsBody* a, PhysicsBody* b, float rate);
    bool createConstraints() override;
    float getRate() const;
    void setRate(float rate);

protected:
    float _rate = 0.0f;
};

} // namespace engine
